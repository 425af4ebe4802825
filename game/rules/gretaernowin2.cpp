/*
 * Plays a lose scene for each reason the judgement gives on an arrival. Every dominant character
 * on the condemned bank runs at the nearest weak one there, a cloud is moved to the spot, and the
 * failed state follows after a further delay. The target is passed along by value from detection
 * to the end of the run.
 */
#include "game/rules/gretaernowin2.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void gretaernowin2::GreaternowinGameover() {
    // The four counters are refreshed on every call, lost or not; the verdict comes from judgeNow
    // and does not take them as arguments.
    countBanks(Dominant, Weak, noofDominant, noofmen, noofDominant2, noofmen2);
    const crossing::RuleResult r = judgeNow();
    // With no reasons the loop does not run, so an arrival that breaks nothing only updates the
    // counters.
    for (std::size_t i = 0; i < r.reasons; ++i) loseOn(r.reason[i]);
}

void gretaernowin2::loseOn(const crossing::Reason& why) {
    const bool side1 = why.side1;
    condemn();
    // With two dominants on the bank this starts two runs, each with its own target.
    for (fl::Object* d : allOnSide(Dominant, side1)) {
        playGameoverAnimation(d, GetMenPosition(d, side1));
        writegameovercondition(why);
    }
}

fl::Vec3 gretaernowin2::GetMenPosition(fl::Object* Dom, bool isSide1) {
    // The position is taken now, at detection; no weak one at all gives the origin.
    fl::Object* w = nearestOnSide(Weak, Dom, isSide1);
    return w ? w->position() : fl::Vec3{};
}

void gretaernowin2::playGameoverAnimation(fl::Object* Dom, fl::Vec3 targetPosition) {
    setRunStart(Dom);
    setBool(Dom, "isrunning", true);
    // The callback runs later, so it holds references instead of bare pointers and gives up if the
    // rule is gone by then.
    fl::Ref<gretaernowin2> self(this);
    fl::Ref<fl::Object> runner(Dom);
    runTo(*Dom, targetPosition, 2.0, [self, runner, targetPosition] {
        if (!self) return;
        moveCloud(self->cloud, targetPosition);
        setHit(runner.get());
        self->callLater<&gretaernowin2::GameOver>(2.0);
    });
}

void gretaernowin2::writegameovercondition(const crossing::Reason& why) {
    showReason(why);
}

void gretaernowin2::GameOver() {
    logLine("Gamelose");
    enterFailedState();
}

FL_REGISTER(gretaernowin2, "", [](auto& t) {
    t.field("Saviour", &gretaernowin2::Saviour);
    t.field("Dominant", &gretaernowin2::Dominant);
    t.field("Weak", &gretaernowin2::Weak);
    t.field("cloud", &gretaernowin2::cloud);
    t.op("GreaternowinGameover", &gretaernowin2::GreaternowinGameover);
    t.op("GameOver", &gretaernowin2::GameOver);
    readsCharacters(t, [](const gretaernowin2& r, CharacterFacts& f) {
        f.members("Saviour", r.Saviour);
        f.members("Dominant", r.Dominant);
        f.members("Weak", r.Weak);
    });
    checksData(t, [](const gretaernowin2& r, DataFaults& f) {
        RuleFrame::checkList(f, "gretaernowin2.Saviour", r.Saviour);
        RuleFrame::checkList(f, "gretaernowin2.Dominant", r.Dominant);
        RuleFrame::checkList(f, "gretaernowin2.Weak", r.Weak);
    });
});
