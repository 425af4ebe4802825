#include "game/rules/leastmovesGameOver.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/world/GameCanvas.hpp"

void leastmovesGameOver::update() {
    if (fired_ || !GameCanvas::instance) return;
    if (GameCanvas::instance->moves <= Minimummovesallowed) return;
    fl::logLine("Gameloss");
    writegameovercondition();
    playSound("Failed_State");
    enterFailedState();
    fired_ = true;
}

bool leastmovesGameOver::resting() const {
    return fired_ || !GameCanvas::instance || GameCanvas::instance->moves <= Minimummovesallowed;
}

void leastmovesGameOver::writegameovercondition() { writeReason(""); }

FL_REGISTER(leastmovesGameOver, "", [](auto& t) {
    t.field("Minimummovesallowed", &leastmovesGameOver::Minimummovesallowed);
    t.restsWhen(&leastmovesGameOver::resting);
});
