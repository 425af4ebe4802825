#include "game/flow/win.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/crossing/SceneLevel.hpp"
#include "game/flow/GameManager.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/movboat.hpp"

void win::start() {
    charachters.clear();
    if (G1)
        for (auto* c : G1->children()) charachters.emplace_back(c);
    levelhint = getComponent<::levelhint>();
    movboat::OnBoatMoved.add(this, &win::Gamewon);
    subscribed = true;
}

// Subscribed once, at start: a win disabled and enabled again stays deaf.
void win::unsubscribe() {
    if (subscribed) movboat::OnBoatMoved.remove(this, &win::Gamewon);
    subscribed = false;
}

void win::onDisable() {
    unsubscribe();
}

void win::onDestroy() {
    unsubscribe();
}

void win::Gamewon() {
    // Judged by the value's rule for this component, as the checker and the solver judge it.
    const crossing::SceneLevel level = crossing::readLevelOf(*this);
    const int rule = level.ruleOf(this);
    const crossing::CrossingState now = level.stateNow();
    Gamewin = rule >= 0 && crossing::judgeRule(level.puzzle, static_cast<std::size_t>(rule), now, now.aboard, now).claimsWin;
    logLine(std::string("Gamewon: ") + (Gamewin ? "True" : "False"));
    // A crossing made by the hint's demonstration never wins the level.
    if (!Gamewin || (levelhint && levelhint->hintRunning)) return;
    // Everybody is across, but the rules judge the arrival with the passengers still aboard;
    // only a crossing none of them condemns is won.
    fl::Ref<win> self(this);
    ArrivalJudgement::claimWin(*this, [self] {
        if (!self) return;
        self->Movecharachterstoshore();
        self->logLine("Gamewon");
        self->callLater<&win::aftergamewin>(0.5);
    });
}

// Takes the last passengers off the boat. Only seated characters are tapped: a tap on one
// already standing on bank 2 would seat it in a free seat, which nobody asked for.
void win::Movecharachterstoshore() {
    logLine("charcahter will Move to shore");
    for (auto& c : charachters) {
        auto* cm = c ? c->getComponent<CharacterMovement>() : nullptr;
        if (cm && cm->boat && c->parent() == cm->boat.get()) cm->MoveCharacter();
    }
}

void win::aftergamewin() {
    if (ArrivalJudgement::lost(world())) return;
    sound_->playsfxsounds("Win_Sound");
    // Entering the won state starts the rating (every win is rated, whichever rule won it).
    gameManager_->SetState(GameStates::WinState);
}

FL_REGISTER(win, "", [](auto& t) {
    t.needs(&win::sound_);
    t.needs(&win::gameManager_);
    t.field("G1", &win::G1);
    readsCharacters(t, [](const win& w, CharacterFacts& f) { f.members("G1", w.characters()); });
    checksData(t, [](const win& w, DataFaults& f) {
        if (w.characters().empty()) f.fault("win: G1 is not set or has no characters");
    });
});
