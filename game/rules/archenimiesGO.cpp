/*
 * Turns a broken arch-enemy rule into the lose scene. The boat's arrival leads to checkcondition,
 * which asks judgeNow, condemns at once and sets the enemies angry; GameOver comes after a delay
 * to show the reason and enter the failed state. why_ carries the reason across that delay.
 */
#include "game/rules/archenimiesGO.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void archenimiesGO::checkcondition() {
    if (Gameover) return;
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    if (r.reasons > 0) why_ = r.reason[0];
    // Condemning comes before the delayed scene, so the loss already counts for this crossing
    // while the animation is still playing.
    condemn();
    playcharachteranim();
    callLater<&archenimiesGO::GameOver>(2.0);
}

// The parent of group1's first member sets the place. A null in group1 makes the answer false,
// while a null in group2 is skipped. With both of group1 on the boat and group2 on a bank, it is
// true.
bool archenimiesGO::AreCharactersSeparated(const CharacterList& group1, const CharacterList& group2) {
    if (group1.empty() || !group1[0]) return false;
    fl::Object* place = group1[0]->parent();
    for (auto& a : group1)
        if (!a || a->parent() != place) return false;
    for (auto& o : group2)
        if (o && o->parent() == place) return false;
    return true;
}

void archenimiesGO::playcharachteranim() {
    hideRowButton();
    for (auto& a : archEnemies) setBool(a.get(), "isangry", true);
}

void archenimiesGO::GameOver() {
    logLine("Game Over - A and B left alone on one side!");
    playSound("Failed_State");
    writegameovercondition();
    enterFailedState();
    Gameover = true;
}

void archenimiesGO::writegameovercondition() {
    showReason(why_);
}

FL_REGISTER(archenimiesGO, "", [](auto& t) {
    t.field("archEnemies", &archenimiesGO::archEnemies);
    t.field("otherCharacters", &archenimiesGO::otherCharacters);
    t.op("checkcondition", &archenimiesGO::checkcondition);
    t.op("GameOver", &archenimiesGO::GameOver);
    readsCharacters(t, [](const archenimiesGO& r, CharacterFacts& f) {
        f.members("archEnemies", r.archEnemies);
        f.members("otherCharacters", r.otherCharacters);
    });
    checksData(t, [](const archenimiesGO& r, DataFaults& f) {
        if (r.archEnemies.empty()) f.fault("archenimiesGO.archEnemies is empty");
        RuleFrame::checkList(f, "archenimiesGO.archEnemies", r.archEnemies);
        RuleFrame::checkList(f, "archenimiesGO.otherCharacters", r.otherCharacters);
    });
});
