#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/color.hpp"
#include "engine/ui/placeholder.hpp"

namespace fl {

// A picture in the world (units, orthographic camera: 100 px per unit at 1080x1920).
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};
    int sortingOrder = 0;
    Color color{};
    bool flipX = false;
    Placeholder placeholder = Placeholder::Token;
    // Running water: its "_tile" picture scrolls downstream under drifting ripples.
    bool flowing = false;
};

}  // namespace fl
