#include "game/popups/hintcanvas.hpp"

#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"

void hintcanvas::showcanvasscript() {
    gameManager_->SetState(GameStates::DemoState);
}

// Back to play; the demonstration popup is closed by whoever ends the demonstration.
void hintcanvas::closehintcanvas() {
    gameManager_->SetState(GameStates::playstate);
}

FL_REGISTER(hintcanvas, "", [](auto& t) {
    t.needs(&hintcanvas::gameManager_);
    t.op("showcanvasscript", &hintcanvas::showcanvasscript);
    t.op("closehintcanvas", &hintcanvas::closehintcanvas);
});
