#include "game/rules/HuntersandSheepGameOver.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

void HuntersandSheepGameOver::onStart() {
    gameOver = false;
}

void HuntersandSheepGameOver::Gameovercondition() {
    if (gameOver) return;
    for (auto& g : goat) {
        if (!g || !IsAloneWithTraitor(g.get())) continue;
        condemn();
        playcharachtermovement(g.get());
        gameOver = true;
        logLine("Game Over: A traitor is left alone with another person.");
        return;
    }
}

bool HuntersandSheepGameOver::IsAloneWithTraitor(fl::Object* goatToTest) {
    bool s = IsOnLeftSide(goatToTest);
    fl::Object* first = firstOnSide(Hunters, s);
    if (!first) return false;
    // A second hunter keeps the first in check; nobody else does.
    for (auto& h : Hunters)
        if (h && h.get() != first && IsOnLeftSide(h.get()) == s) return false;
    return true;
}

void HuntersandSheepGameOver::playcharachtermovement(fl::Object* person) {
    bool s = IsOnLeftSide(person);
    for (fl::Object* h : allOnSide(Hunters, s)) {
        setBool(h, "isrunning", true);
        runToVictim(*h, *person, 2.0, Cloud, [this] { invoke("GameOver", 2.0); });
    }
}

void HuntersandSheepGameOver::GameOver() {
    writegameovercondition();
    enterFailedState();
}

void HuntersandSheepGameOver::writegameovercondition() { writeReason(""); }

FL_REGISTER(HuntersandSheepGameOver, "", [](auto& t) {
    t.field("Hunters", &HuntersandSheepGameOver::Hunters);
    t.field("goat", &HuntersandSheepGameOver::goat);
    t.field("Cloud", &HuntersandSheepGameOver::Cloud);
    t.op("Gameovercondition", &HuntersandSheepGameOver::Gameovercondition);
    t.op("GameOver", &HuntersandSheepGameOver::GameOver);
    t.readsCharacters([](const HuntersandSheepGameOver& r, fl::CharacterFacts& f) {
        f.members("Hunters", r.Hunters);
        f.members("goat", r.goat);
    });
    t.checksData([](const HuntersandSheepGameOver& r, fl::DataFaults& f) {
        RuleFrame::checkList(f, "HuntersandSheepGameOver.Hunters", r.Hunters);
        RuleFrame::checkList(f, "HuntersandSheepGameOver.goat", r.goat);
    });
});
