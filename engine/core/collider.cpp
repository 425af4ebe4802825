/*
 * Turns a collider's size and offset into a world-space box and tests points against it, edges
 * included and z ignored.
 */
#include "engine/core/collider.hpp"

#include <cmath>

#include "engine/data/registry.hpp"

namespace fl {

void BoxCollider2D::bounds(Vec3& centre, Vec2& half) const {
    Vec3 s = object().lossyScale();
    centre = object().position() + Vec3{offset.x * s.x, offset.y * s.y, 0};
    // Mirrored objects have negative scale, so abs keeps the extents non-negative: size 2 at scale
    // -3 gives 3.
    half = {std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2};
}

bool BoxCollider2D::contains(const Vec3& p) const {
    Vec3 c;
    Vec2 h;
    bounds(c, h);
    return std::abs(p.x - c.x) <= h.x && std::abs(p.y - c.y) <= h.y;
}

FL_REGISTER(BoxCollider2D, "", [](auto& t) {
    t.field("size", &BoxCollider2D::size);
    t.field("offset", &BoxCollider2D::offset);
});

}  // namespace fl
