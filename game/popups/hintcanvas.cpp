#include "game/popups/hintcanvas.hpp"

#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"

void hintcanvas::showcanvasscript() {
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::DemoState);
}

// Back to play; the demonstration popup is closed by whoever ends the demonstration.
void hintcanvas::closehintcanvas() {
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::playstate);
}

FL_REGISTER(hintcanvas, "", [](auto& t) {
    t.op("showcanvasscript", &hintcanvas::showcanvasscript);
    t.op("closehintcanvas", &hintcanvas::closehintcanvas);
});
