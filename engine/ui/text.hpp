#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/color.hpp"

namespace fl {

class Text : public Component {
public:
    std::string text;
    std::string font = "fonts/latin";  // font asset (resources path)
    float fontSize = 48;
    Color color{0.15f, 0.15f, 0.2f, 1};
    std::string align = "center";  // left, center, right
    bool wrap = true;
    bool bold = false;
};

}  // namespace fl
