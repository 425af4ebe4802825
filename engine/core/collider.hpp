#pragma once
#include "engine/core/component.hpp"

namespace fl {

// The tap target of a world object (and its 2D overlap shape). Disabled: never hit.
class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{};

    // World-space box: centre and half extents, following the object's scale.
    void bounds(Vec3& centre, Vec2& half) const;
    bool contains(const Vec3& worldPoint) const;
};

}  // namespace fl
