#pragma once

namespace fl {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace fl
