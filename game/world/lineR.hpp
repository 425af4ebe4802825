#pragma once
#include <vector>

#include "engine/core/component.hpp"

namespace fl {
class LineRenderer;
}

// Draws a line through a list of points (local positions), 0.2 s after it starts.
class lineR : public fl::Component {
public:
    std::vector<fl::Ref<fl::Object>> pointsToConnect;
    void start() override;
    void Showline();

private:
    fl::Ref<fl::LineRenderer> lineRenderer;
};
