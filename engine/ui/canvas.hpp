#pragma once
#include "engine/core/component.hpp"

namespace fl {

// A screen of UI. Top-level canvases draw by sorting order; one inside another draws in tree
// order. A modal canvas (a popup) draws over a dimmed backdrop and, while it is open, only it
// and what is drawn above it take presses.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool modal = false;
};

}  // namespace fl
