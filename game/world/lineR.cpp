/*
 * Copies the local positions of the listed points into the line renderer found on start. The line
 * is not refreshed when points move later, unless Showline is called again.
 */
#include "game/world/lineR.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/line_renderer.hpp"

void lineR::start() {
    lineRenderer = getComponent<fl::LineRenderer>();
    callLater<&lineR::Showline>(0.2);
}

void lineR::Showline() {
    if (!lineRenderer) return;
    lineRenderer->setPositionCount(static_cast<int>(pointsToConnect.size()));
    for (std::size_t i = 0; i < pointsToConnect.size(); ++i) {
        // An unset point keeps its index and is drawn at the origin, so the count set above still
        // matches.
        fl::Vec3 p = pointsToConnect[i] ? pointsToConnect[i]->localPosition() : fl::Vec3{};
        lineRenderer->setPosition(static_cast<int>(i), {p.x, p.y, 0});
    }
}

FL_REGISTER(lineR, "", [](auto& t) {
    t.field("pointsToConnect", &lineR::pointsToConnect);
    t.op("Showline", &lineR::Showline);
});
