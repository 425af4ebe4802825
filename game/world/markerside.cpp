/*
 * Places the picture beside the marker by blending the offsets of the two buttons it is between.
 * wanted() works out the local position without changing anything; update() applies it and
 * resting() compares with it, both allowing 0.01 on each axis. The data check reports a missing
 * marker and lists of different lengths.
 */
#include "game/world/markerside.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.hpp"
#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Counted.hpp"

namespace {

// Leaves z out. The square is enough for finding the nearest hop, and it is also the divisor of
// the projection.
float distanceSquared(fl::Vec3 a, fl::Vec3 b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

// The marker travels in straight hops between neighbouring buttons: the nearest such hop and
// how far along it the marker is give the side to stand on.
fl::Vec3 markerside::wanted() const {
    // Lists of different lengths are read only as far as the shorter one.
    const std::size_t n = std::min(buttons.size(), offsets.size());
    if (!marker || n == 0) return object().localPosition();
    const fl::Vec3 at = marker->position();
    auto offset = [&](std::size_t i) { return fl::Vec3{offsets[i].x, offsets[i].y, 0}; };
    fl::Vec3 best = object().localPosition();
    float bestDistance = -1;
    for (std::size_t i = 0; i < n; ++i) {
        const fl::Object* a = buttons[i].get();
        if (!a) continue;
        // The last button, or one followed by an unset button, is treated as a single point: t
        // stays 0 and its own offset is used.
        const fl::Object* b = i + 1 < n ? buttons[i + 1].get() : nullptr;
        fl::Vec3 pa = a->position();
        float t = 0;
        fl::Vec3 onPath = pa;
        if (b) {
            fl::Vec3 pb = b->position();
            float len = distanceSquared(pa, pb);
            // Two buttons at the same place would divide by zero, so t stays 0. Otherwise t is the
            // marker's projection on the hop, held to its ends: from x 0 to x 10 with the marker
            // at x 4, t is 40 / 100 = 0.4.
            if (len > 0)
                t = std::clamp(
                    ((at.x - pa.x) * (pb.x - pa.x) + (at.y - pa.y) * (pb.y - pa.y)) / len, 0.0f,
                    1.0f);
            onPath = {pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t, 0};
        }
        float d = distanceSquared(at, onPath);
        // The negative start value lets the first hop in, and on a tie the earlier hop is kept.
        if (bestDistance >= 0 && d >= bestDistance) continue;
        bestDistance = d;
        fl::Vec3 from = offset(i), to = b ? offset(i + 1) : from;
        // With offsets of x -2 and x 3 and t at 0.4, the picture stands at x 0.
        best = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0};
    }
    return best;
}

void markerside::update() {
    fl::Vec3 w = wanted();
    fl::Vec3 now = object().localPosition();
    if (std::abs(w.x - now.x) > 0.01f || std::abs(w.y - now.y) > 0.01f)
        object().setLocalPosition(w);
}

// The exact opposite of the test in update(), so the tolerance has to change in both together.
bool markerside::resting() const {
    fl::Vec3 w = wanted();
    fl::Vec3 now = object().localPosition();
    return std::abs(w.x - now.x) <= 0.01f && std::abs(w.y - now.y) <= 0.01f;
}

FL_REGISTER(markerside, "", [](auto& t) {
    t.field("marker", &markerside::marker);
    t.field("buttons", &markerside::buttons);
    t.field("offsets", &markerside::offsets);
    t.restsWhen(&markerside::resting);
    checksData(t, [](const markerside& m, DataFaults& f) {
        if (!m.marker) f.fault("markerside.marker is not set");
        if (m.offsets.size() != m.buttons.size())
            f.fault(
                "markerside has " +
                crossing::counted(static_cast<long long>(m.buttons.size()), "button", "buttons") +
                " but " +
                crossing::counted(static_cast<long long>(m.offsets.size()), "offset", "offsets"));
    });
});
