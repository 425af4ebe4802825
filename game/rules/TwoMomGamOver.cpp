/*
 * Turns a condemned judgement into a scene with three roles: the reason's who is the victim, its
 * by is the threat, and its number picks one of the victim's protectors. The threat runs to the
 * victim while the reason is already written, and the arrival schedules GameOver, which enters the
 * failed state.
 */
#include "game/rules/TwoMomGamOver.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "engine/services/localization.hpp"
#include "game/flow/GameManager.hpp"
#include "game/world/NewBehaviourScript.hpp"

void TwoMomGamOver::Gameovercondition() {
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    const crossing::Reason& why = r.reason[0];
    fl::Object* victim = characterOf(why.who);
    fl::Object* threat = characterOf(why.by);
    auto* nb = protectedOne(victim);
    // The cast turns a negative number into a huge index, so the single size test below rejects it
    // as well. With two protectors, 1 gives the second and 2 gives no guard.
    const auto i = static_cast<std::size_t>(why.number);
    fl::Object* guard = nb && i < nb->saviour.size() ? nb->saviour[i].get() : nullptr;
    condemn();
    if (victim && threat) {
        playcharachteranimation(threat, victim, guard);
        // The designer's fixed sentence goes to the debug log; the player reads one in their
        // language.
        std::string connector = why.side1 ? " is not comaptible                    with "
                                          : "is not comaptible                    with";
        logLine(victim->name() + connector + threat->name());
    }
    showReason(why);
}

void TwoMomGamOver::playcharachteranimation(fl::Object* Threat, fl::Object* Victim, fl::Object* Saviour) {
    hideRowButton();
    setBool(Threat, "isrunning", true);
    setBool(Saviour, "isjealous", true);
    // Capturing this is enough, because runToVictim does not call back once the rule is gone.
    runToVictim(*Threat, *Victim, 2.0, Clould, [this] { callLater<&TwoMomGamOver::GameOver>(2.0); });
}

void TwoMomGamOver::GameOver() {
    logLine("GameOver");
    playSound("Failed_State");
    enterFailedState();
}

FL_REGISTER(TwoMomGamOver, "", [](auto& t) {
    t.field("charcater", &TwoMomGamOver::charcater);
    t.field("Clould", &TwoMomGamOver::Clould);
    t.op("Gameovercondition", &TwoMomGamOver::Gameovercondition);
    t.op("GameOver", &TwoMomGamOver::GameOver);
    readsCharacters(t, [](const TwoMomGamOver& r, CharacterFacts& f) { f.members("charcater", r.charcater); });
    checksData(t, [](const TwoMomGamOver& r, DataFaults& f) {
        // Protectors are optional, but each one listed needs its own incompatible group, as the
        // two lists are read in pairs.
        RuleFrame::checkProtected(f, "TwoMomGamOver.charcater", r.charcater, false, true);
    });
});
