/*
 * Turns a broken group rule into a short jealousy scene. An arrival runs Gameovercondition, which
 * takes the first reason of the judgement, condemns, sets both characters jealous and shows the
 * reason. A timer then calls GameOver, which plays the sound and enters the failed state.
 */
#include "game/rules/lionandfoxGameover.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void lionandfoxGameover::Gameovercondition() {
    if (gameOver) return;
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    const crossing::Reason& why = r.reason[0];
    fl::Object* person = characterOf(why.who);
    // The group last looked at: the victim's.
    traitors = incompatibleGroup(person);
    // The loss is recorded before the scene starts, so it does not depend on the timer that leads
    // to GameOver.
    condemn();
    if (fl::Object* first = characterOf(why.by); first && person) playanimation(first, person);
    showReason(why);
    // Set at detection, so another call during the 1.0 delay returns early and starts no second
    // timer; resume clears it.
    gameOver = true;
}

void lionandfoxGameover::playanimation(fl::Object* people1, fl::Object* people2) {
    hideRowButton();
    setBool(people1, "isjealous", true);
    setBool(people2, "isjealous", true);
    callLater<&lionandfoxGameover::GameOver>(1.0);
}

void lionandfoxGameover::GameOver() {
    playSound("Failed_State");
    enterFailedState();
}

void lionandfoxGameover::writegameovercondition(fl::Object* Dominantcharachter) { writeReason(Dominantcharachter); }

FL_REGISTER(lionandfoxGameover, "", [](auto& t) {
    t.field("people", &lionandfoxGameover::people);
    t.op("Gameovercondition", &lionandfoxGameover::Gameovercondition);
    t.op("GameOver", &lionandfoxGameover::GameOver);
    readsCharacters(t, [](const lionandfoxGameover& r, CharacterFacts& f) { f.members("people", r.people); });
    checksData(t, [](const lionandfoxGameover& r, DataFaults& f) {
        RuleFrame::checkProtected(f, "lionandfoxGameover.people", r.people, false, false);
    });
});
