#pragma once
#include "engine/core/component.hpp"

class GameManager;

// The button that opens the hint demonstration popup.
class hintcanvas : public fl::Component {
public:
    void showcanvasscript();
    void closehintcanvas();

private:
    friend void flRegister_hintcanvas();
    // Found once when it is loaded.
    fl::Ref<GameManager> gameManager_;
};
