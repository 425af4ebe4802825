/*
 * Checks the move counter every frame and enters the failed state once it is over the limit and
 * the judgement condemns it.
 */
#include "game/rules/leastmovesGameOver.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/world/GameCanvas.hpp"

void leastmovesGameOver::update() {
    // A demonstration's own steps count moves too; they never decide the level.
    if (fired_ || !ArrivalJudgement::deciding(world())) return;
    // With 5 moves allowed, a count of 5 returns here and 6 goes on to judgeNow.
    if (canvas_->moves <= Minimummovesallowed || !judgeNow().condemned) return;
    logLine("Gameloss");
    writegameovercondition();
    playSound("Failed_State");
    enterFailedState();
    fired_ = true;
}

// Mirrors the early returns of update, apart from judgeNow. Change both together: resting while
// update still has something to decide would miss the loss.
bool leastmovesGameOver::resting() const {
    return fired_ || canvas_->moves <= Minimummovesallowed || !ArrivalJudgement::deciding(world());
}

void leastmovesGameOver::writegameovercondition() { writeReason(""); }

FL_REGISTER(leastmovesGameOver, "", [](auto& t) {
    t.field("Minimummovesallowed", &leastmovesGameOver::Minimummovesallowed, fl::Within{1, 10000});
    t.restsWhen(&leastmovesGameOver::resting);
    readsNoCharacters(t);
    readsMoveCount(t);
});
