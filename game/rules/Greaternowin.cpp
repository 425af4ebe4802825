/*
 * Turns a judged outnumbering into the losing scene. After a crossing the banks are counted,
 * judgeNow decides, and for each reason the dominant characters on that bank run at their nearest
 * weak one. An arriving runner queues GameOver, which enters the failed state.
 */
#include "game/rules/Greaternowin.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void Greaternowin::GreaternowinGameover() {
    countBanks(Dominant, Weak, noofDominant, noofmen, noofDominant2, noofmen2);
    // The counts above do not feed the verdict; it comes from judgeNow, which may give more than
    // one reason.
    const crossing::RuleResult r = judgeNow();
    for (std::size_t i = 0; i < r.reasons; ++i) loseOn(r.reason[i]);
}

void Greaternowin::loseOn(const crossing::Reason& why) {
    const bool side1 = why.side1;
    condemn();
    // Each dominant character picks its own victim, so two of them may run at the same one.
    for (fl::Object* d : allOnSide(Dominant, side1)) {
        fl::Object* w = GetMenPosition(d, side1);
        setCollider(w, false);
        playGameoverAnimation(d, w);
        Writegameovercondition(why);
    }
}

fl::Object* Greaternowin::GetMenPosition(fl::Object* Dom, bool isSide1) { return nearestOnSide(Weak, Dom, isSide1); }

void Greaternowin::playGameoverAnimation(fl::Object* Dom, fl::Object* targetPosition) {
    hideRowButton();
    setCollider(Dom, false);
    setRunStart(Dom);
    setBool(Dom, "isrunning", true);
    if (!targetPosition) return;
    // Refs, because either object may be gone before the run ends; setHit and setCollider accept
    // null.
    fl::Ref<fl::Object> runner(Dom), target(targetPosition);
    runToVictim(*Dom, *targetPosition, 2.0, cloud, [this, runner, target] {
        setHit(runner.get());
        setCollider(runner.get(), true);
        setCollider(target.get(), true);
        // The run takes 2.0 and this delay 1.0, so the failed state follows 3.0 after the
        // judgement.
        callLater<&Greaternowin::GameOver>(1.0);
    });
}

void Greaternowin::Writegameovercondition(const crossing::Reason& why) {
    showReason(why);
}

void Greaternowin::GameOver() {
    logLine("Gamelose");
    playSound("Failed_State");
    enterFailedState();
}

FL_REGISTER(Greaternowin, "", [](auto& t) {
    t.field("Dominant", &Greaternowin::Dominant);
    t.field("Weak", &Greaternowin::Weak);
    t.field("cloud", &Greaternowin::cloud);
    t.op("GreaternowinGameover", &Greaternowin::GreaternowinGameover);
    t.op("GameOver", &Greaternowin::GameOver);
    readsCharacters(t, [](const Greaternowin& r, CharacterFacts& f) {
        f.members("Dominant", r.Dominant);
        f.members("Weak", r.Weak);
    });
    checksData(t, [](const Greaternowin& r, DataFaults& f) {
        RuleFrame::checkList(f, "Greaternowin.Dominant", r.Dominant);
        RuleFrame::checkList(f, "Greaternowin.Weak", r.Weak);
    });
});
