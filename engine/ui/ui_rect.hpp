#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace fl {

// Layout of a UI element in reference pixels (1080x1920 canvas): the anchor is a point of
// the parent's rectangle (0..1, y up); the object's local position is the offset from it.
class UIRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
};

}  // namespace fl
