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

void leastmovesGameOver::writegameovercondition() { writeReason(""); }

FL_REGISTER(leastmovesGameOver, "",
            [](auto& t) { t.field("Minimummovesallowed", &leastmovesGameOver::Minimummovesallowed); });
