#include "game/rules/Timetakenwincondition.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "engine/services/localization.hpp"
#include "game/flow/GameManager.hpp"
#include "game/hints/levelhint.hpp"

void Timetakenwincondition::onStart() {
    timetaken = 0;
    levelhint = getComponent<::levelhint>();
}

void Timetakenwincondition::Timetaken(int T) {
    timetaken += T;
    logLine(std::to_string(timetaken));
}

// Nobody left on bank 1 is the whole test, so an empty list also counts as everybody across.
bool Timetakenwincondition::allcharreachatshore2() { return !ischarpresent(charchater, true); }

std::string Timetakenwincondition::timeReason() const {
    if (giventime == 12) return " TimeTaken is more than 12 ";
    return " TimeTaken is more than " + std::to_string(giventime) + " ";
}

void Timetakenwincondition::CHECKGAMEOVERCONDITION() {
    if (levelhint && levelhint->hintRunning) return;
    const crossing::RuleResult r = judgeNow();
    // The rower may still sit in the boat when the time decides, so the Row button would
    // stay up under the popup.
    if (r.claimsWin || r.condemned) hideRowButton();
    if (r.claimsWin) {
        ArrivalJudgement::claimWin(*this, [this] {
            playSound("Win_Sound");
            logLine("Game Won ");
            gameManager_->SetState(GameStates::WinState);
        });
    } else if (r.condemned) {
        // Over the budget is a loss also when everybody has crossed: nothing else would end
        // the attempt.
        playSound("Failed_State");
        enterFailedState();
        // The designer's fixed sentence goes to the debug log; the player reads how long the
        // crossings took, in their language.
        logLine(timeReason());
        showReason(r.reason[0]);
    }
}

FL_REGISTER(Timetakenwincondition, "", [](auto& t) {
    t.field("giventime", &Timetakenwincondition::giventime, fl::Within{1, 100000});
    t.field("charchater", &Timetakenwincondition::charchater);
    t.op("CHECKGAMEOVERCONDITION", &Timetakenwincondition::CHECKGAMEOVERCONDITION);
    readsCharacters(t, [](const Timetakenwincondition& r, CharacterFacts& f) { f.members("charchater", r.charchater); });
    carries(t, &Timetakenwincondition::timetaken);
    checksData(t, [](const Timetakenwincondition& r, DataFaults& f) {
        if (!r.template getComponent<levelhint>()) f.fault("Timetakenwincondition has no levelhint on its own object");
        RuleFrame::checkList(f, "Timetakenwincondition.charchater", r.charchater);
    });
});
