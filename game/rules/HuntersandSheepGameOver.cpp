/*
 * Plays and ends the loss of a goat left with one hunter. Gameovercondition judges after a
 * crossing and keeps the reason, the hunters on the victim's bank run at it, and GameOver, queued
 * on arrival, writes the text and enters the failed state.
 */
#include "game/rules/HuntersandSheepGameOver.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void HuntersandSheepGameOver::onStart() {
    gameOver = false;
}

void HuntersandSheepGameOver::Gameovercondition() {
    // One loss per attempt: later crossings are ignored until onStart or resume clears the flag.
    if (gameOver) return;
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    condemn();
    // Kept in the field because the text is written only after the run of 2.0 and the delay of
    // 2.0.
    why_ = r.reason[0];
    if (fl::Object* g = characterOf(why_.who)) playcharachtermovement(g);
    gameOver = true;
    logLine("Game Over: A traitor is left alone with another person.");
}

void HuntersandSheepGameOver::playcharachtermovement(fl::Object* person) {
    bool s = IsOnLeftSide(person);
    for (fl::Object* h : allOnSide(Hunters, s)) {
        setBool(h, "isrunning", true);
        runToVictim(*h, *person, 2.0, Cloud, [this] { callLater<&HuntersandSheepGameOver::GameOver>(2.0); });
    }
}

void HuntersandSheepGameOver::GameOver() {
    writegameovercondition();
    enterFailedState();
}

void HuntersandSheepGameOver::writegameovercondition() { showReason(why_); }

FL_REGISTER(HuntersandSheepGameOver, "", [](auto& t) {
    t.field("Hunters", &HuntersandSheepGameOver::Hunters);
    t.field("goat", &HuntersandSheepGameOver::goat);
    t.field("Cloud", &HuntersandSheepGameOver::Cloud);
    t.op("Gameovercondition", &HuntersandSheepGameOver::Gameovercondition);
    t.op("GameOver", &HuntersandSheepGameOver::GameOver);
    readsCharacters(t, [](const HuntersandSheepGameOver& r, CharacterFacts& f) {
        f.members("Hunters", r.Hunters);
        f.members("goat", r.goat);
    });
    checksData(t, [](const HuntersandSheepGameOver& r, DataFaults& f) {
        RuleFrame::checkList(f, "HuntersandSheepGameOver.Hunters", r.Hunters);
        RuleFrame::checkList(f, "HuntersandSheepGameOver.goat", r.goat);
    });
});
