#pragma once
#include "engine/core/component.hpp"

// The button that opens the hint demonstration popup.
class hintcanvas : public fl::Component {
public:
    void showcanvasscript();
    void closehintcanvas();
};
