/*
 * A polyline held as a list of points, with the width, colour and draw order it is shown with.
 */
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/color.hpp"

namespace fl {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    float width = 0.05f;
    Color color{1, 1, 1, 0.8f};
    int sortingOrder = 0;
    int positionCount() const { return static_cast<int>(points.size()); }
    // A negative count empties the line; points gained by growing are value-initialised until
    // setPosition fills them.
    void setPositionCount(int n) { points.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    void setPosition(int i, const Vec3& p) {
        if (i >= 0 && i < positionCount()) points[static_cast<std::size_t>(i)] = p;
    }
};

}  // namespace fl
