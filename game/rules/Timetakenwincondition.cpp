#include "game/rules/Timetakenwincondition.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"
#include "game/hints/levelhint.hpp"

void Timetakenwincondition::start() {
    timetaken = 0;
    levelhint = getComponent<::levelhint>();
    RuleFrame::start();
}

void Timetakenwincondition::update() {
    // A demonstration replays the solution from the level start; the player never spent the
    // time of its crossings, so the total goes back to what it was when it began.
    bool running = levelhint && levelhint->hintRunning;
    if (running && !hintWasRunning_) timeBeforeHint_ = timetaken;
    if (!running && hintWasRunning_) {
        timetaken = timeBeforeHint_;
        fl::logLine(std::to_string(timetaken));
    }
    hintWasRunning_ = running;
}

bool Timetakenwincondition::resting() const { return (levelhint && levelhint->hintRunning) == hintWasRunning_; }

void Timetakenwincondition::Timetaken(int T) {
    timetaken += T;
    fl::logLine(std::to_string(timetaken));
}

bool Timetakenwincondition::allcharreachatshore2() { return !ischarpresent(charchater, true); }

std::string Timetakenwincondition::timeReason() const {
    if (giventime == 12) return " TimeTaken is more than 12 ";
    return " TimeTaken is more than " + std::to_string(giventime) + " ";
}

void Timetakenwincondition::CHECKGAMEOVERCONDITION() {
    if (levelhint && levelhint->hintRunning) return;
    bool all = allcharreachatshore2();
    if (all && timetaken <= giventime) {
        playSound("Win_Sound");
        fl::logLine("Game Won ");
        if (GameManager::instance) GameManager::instance->SetState(GameStates::WinState);
    } else if (timetaken > giventime) {
        // Over the budget is a loss also when everybody has crossed: nothing else would end
        // the attempt.
        playSound("Failed_State");
        enterFailedState();
        if (GameManager::instance) GameManager::instance->GOReason(timeReason());
    }
}

FL_REGISTER(Timetakenwincondition, "", [](auto& t) {
    t.field("giventime", &Timetakenwincondition::giventime);
    t.field("charchater", &Timetakenwincondition::charchater);
    t.op("CHECKGAMEOVERCONDITION", &Timetakenwincondition::CHECKGAMEOVERCONDITION);
    t.restsWhen(&Timetakenwincondition::resting);
});
