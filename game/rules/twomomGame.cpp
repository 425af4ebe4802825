/*
 * Plays the scene in which a threat and an unprotected victim run off together. An arrival runs
 * Gameovercondition, which condemns, finds the victim and hands the threat's group, the bank, the
 * victim and its protector to playanimation. That picks the threat, sets the poses, chooses a
 * direction through movepos and starts both runs. GameOver follows the threat's run.
 */
#include "game/rules/twomomGame.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/world/NewBehaviourScript.hpp"

void twomomGame::Gameovercondition() {
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    condemn();
    // Every reason names the victim; without one (its protector is not in Men) the same walk
    // finds it again.
    auto* p = r.reasons ? protectedOne(characterOf(r.reason[0].who)) : firstUnprotected(charachters);
    if (!p) return;
    fl::Object* own = p->saviour.empty() ? nullptr : p->saviour[0].get();
    // The threat is sought in the victim's first incompatible group, on the bank where the victim
    // stands.
    playanimation(p->Notcompatible[0].NC, checkcharatshore1(&p->object()), &p->object(), own);
    for (std::size_t i = 0; i < r.reasons; ++i) showReason(r.reason[i]);
}

void twomomGame::playanimation(const CharacterList& character, bool atshore1, fl::Object* Chaar,
                               fl::Object* Saviour) {
    hideRowButton();
    fl::Object* t = firstOnSide(character, atshore1);
    if (!t) return;
    setBool(Chaar, "isrunning", true);
    setBool(t, "isrunning", true);
    setBool(Saviour, "isjealous", true);
    playotherwomenanim(t);
    // This must come before the runs start, because both of them take movepos as their target.
    setmovepos(t, Chaar);
    fl::Ref<twomomGame> self(this);
    // Only the threat's run schedules GameOver, 0.5 after it is done. The victim's run has an
    // empty callback, so one scene leads to one GameOver.
    runTo(*t, movepos, 2.0, [self] {
        if (self) self->callLater<&twomomGame::GameOver>(0.5);
    });
    runTo(*Chaar, movepos, 2.0, [] {});
    logLine("Gameover");
    logLine(t->name() + " cannot left with  " + Chaar->name());
}

// Sets jealous each character whose own protector is the threat that is running off. Only the
// first entry of saviour is compared; characters without one are left alone.
void twomomGame::playotherwomenanim(fl::Object* threat) {
    for (auto& x : charachters) {
        auto* nb = protectedOne(x.get());
        if (nb && !nb->saviour.empty() && nb->saviour[0].get() == threat) setBool(x.get(), "isjealous", true);
    }
}

// The threat's bank decides the direction for both runners: x = -3 from bank 1, x = 3 from the
// other side. Only the run to the left needs the turn by 180 degrees.
void twomomGame::setmovepos(fl::Object* charachter, fl::Object* Chaar) {
    if (checkcharatshore1(charachter)) {
        // They run off to the left: turn them round to face that way.
        charachter->setEulerAngles({0, 180, 0});
        Chaar->setEulerAngles({0, 180, 0});
        movepos = {-3, 0, 0};
    } else {
        movepos = {3, 0, 0};
    }
}

void twomomGame::GameOver() {
    logLine("GameOver");
    playSound("Failed_State");
    enterFailedState();
}

void twomomGame::writegameovercondition(fl::Object* Saviour) {
    for (std::size_t i = 0; i < Men.size(); ++i)
        if (Saviour && Men[i].get() == Saviour) writeReason(std::to_string(i));
}

FL_REGISTER(twomomGame, "", [](auto& t) {
    t.field("Men", &twomomGame::Men);
    t.field("charachters", &twomomGame::charachters);
    t.op("Gameovercondition", &twomomGame::Gameovercondition);
    t.op("GameOver", &twomomGame::GameOver);
    readsCharacters(t, [](const twomomGame& r, CharacterFacts& f) {
        f.sequence("Men", r.Men);  // a reason names the mother by her place in the list
        f.members("charachters", r.charachters);
    });
    checksData(t, [](const twomomGame& r, DataFaults& f) {
        RuleFrame::checkProtected(f, "twomomGame.charachters", r.charachters, true, false);
        RuleFrame::checkList(f, "twomomGame.Men", r.Men);
    });
});
