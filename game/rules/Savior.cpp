/*
 * Stages the loss of a protected character. An arrival leads to Gameovercondition, which asks the
 * shared judgement for a verdict and, when it is condemned, passes the victim and its incompatible
 * group to playanimation. The threat's run then drives the rest: its arrival writes the reason and
 * schedules GameOver, which enters the failed state.
 */
#include "game/rules/Savior.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/world/NewBehaviourScript.hpp"

void Savior::Gameovercondition() {
    // Only the first lost character of the walk is reported.
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    // Marked at once, because the failed state comes only after the run and the delay that follows
    // it.
    condemn();
    fl::Object* victim = characterOf(r.reason[0].who);
    if (auto* p = protectedOne(victim)) playanimation(p->Notcompatible[0].NC, r.reason[0].side1, victim);
}

void Savior::playanimation(const CharacterList& character, bool atshore1, fl::Object* Chaar) {
    setCollider(Chaar, false);
    hideRowButton();
    // List order decides, not distance: with side flags false, true, true and atshore1 true, the
    // second entry runs.
    fl::Object* t = firstOnSide(character, atshore1);
    if (!t) return;
    setRunStart(t);
    fl::Ref<fl::Object> threat(t);
    fl::Ref<fl::Object> victim(Chaar);
    // The reason is written on arrival and GameOver waits another 0.5, so the text is in place
    // before the failed state.
    runToVictim(*t, *Chaar, 2.0, cloud, [this, threat, victim] {
        writegameovercondition(threat.get(), victim.get());
        callLater<&Savior::GameOver>(0.5);
    });
    logLine("Gameover");
    logLine(t->name() + " cannot left with  " + Chaar->name());
}

void Savior::GameOver() {
    logLine("GameOver");
    playSound("Failed_State");
    enterFailedState();
}

// The level's sentence for that threat, which may name the victim and the protector who was
// away as the player sees them.
void Savior::writegameovercondition(fl::Object* Dominantcharachter, fl::Object* victim) {
    ReasonText reason{
        reasonKey(Dominantcharachter ? Dominantcharachter->name() : std::string()), {}, {}};
    if (Dominantcharachter) reason.characters.emplace_back("threat", Dominantcharachter->name());
    if (victim) {
        reason.characters.emplace_back("victim", victim->name());
        auto* p = protectedOne(victim);
        // Only the first protector can be named; with an empty list or an unset first entry the
        // sentence gets no guard.
        if (p && !p->saviour.empty() && p->saviour[0])
            reason.characters.emplace_back("guard", p->saviour[0]->name());
    }
    writeReason(reason);
}

FL_REGISTER(Savior, "", [](auto& t) {
    t.field("charachters", &Savior::charachters);
    t.field("cloud", &Savior::cloud);
    t.op("Gameovercondition", &Savior::Gameovercondition);
    t.op("GameOver", &Savior::GameOver);
    readsCharacters(t, [](const Savior& r, CharacterFacts& f) { f.members("charachters", r.charachters); });
    checksData(t, [](const Savior& r, DataFaults& f) {
        // Neither a protector nor a group per protector is demanded, since the scene reads group 0
        // alone.
        RuleFrame::checkProtected(f, "Savior.charachters", r.charachters, false, false);
    });
});
