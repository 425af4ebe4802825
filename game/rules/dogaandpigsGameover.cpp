/*
 * Turns a broken group rule into a chase scene. An arrival runs Gameovercondition, which takes the
 * first reason of the judgement, condemns, sends the offender running at the victim and shows the
 * reason. The failed state is entered by GameOver, which the run gets as its callback.
 */
#include "game/rules/dogaandpigsGameover.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void dogaandpigsGameover::Gameovercondition() {
    if (gameOver) return;
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    const crossing::Reason& why = r.reason[0];
    fl::Object* person = characterOf(why.who);
    // The group last looked at: the victim's.
    traitors = incompatibleGroup(person);
    condemn();
    if (fl::Object* first = characterOf(why.by); first && person) playanimation(first, person);
    showReason(why);
    // Set at detection, not in GameOver, so another call during the run returns early and starts
    // no second chase; resume clears it.
    gameOver = true;
}

void dogaandpigsGameover::playanimation(fl::Object* people1, fl::Object* people2) {
    setRunStart(people1);
    setRunStart(people2);
    // GameOver travels as the callback of the run, so there is no separate timer to keep in step
    // with the animation.
    runToVictim(*people1, *people2, 1.0, cloud, [this] { GameOver(); });
}

void dogaandpigsGameover::GameOver() { enterFailedState(); }

void dogaandpigsGameover::writegameovercondition(fl::Object* Dominantcharachter) { writeReason(Dominantcharachter); }

FL_REGISTER(dogaandpigsGameover, "", [](auto& t) {
    t.field("people", &dogaandpigsGameover::people);
    t.field("cloud", &dogaandpigsGameover::cloud);
    t.op("Gameovercondition", &dogaandpigsGameover::Gameovercondition);
    t.op("GameOver", &dogaandpigsGameover::GameOver);
    readsCharacters(t, [](const dogaandpigsGameover& r, CharacterFacts& f) { f.members("people", r.people); });
    checksData(t, [](const dogaandpigsGameover& r, DataFaults& f) {
        RuleFrame::checkProtected(f, "dogaandpigsGameover.people", r.people, false, false);
    });
});
