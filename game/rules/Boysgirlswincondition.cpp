#include "game/rules/Boysgirlswincondition.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/flow/GameManager.hpp"
#include "game/rules/Greaternowin.hpp"

void Boysgirlswincondition::onStart() {
    greaternowin = getComponent<Greaternowin>();
    count[0] = count[1] = 0;
}

bool Boysgirlswincondition::countReached(bool logIt) {
    auto* g = greaternowin.get();
    if (!g) return false;
    const auto& boys = g->Dominant;
    const auto& girls = g->Weak;
    const int n = static_cast<int>(boys.size());
    for (int i = 0; i < n; ++i) {
        if (!checkcharatshore1(boys[static_cast<std::size_t>(i)].get())) {
            ++count[0];
            if (count[0] == n) {
                boysreached = true;
                if (logIt) logLine("all three boys are at side2");
            }
        }
        // The lists have equal length by the level's data; a shorter girl list is a faulty level.
        if (i < static_cast<int>(girls.size()) && checkcharatshore1(girls[static_cast<std::size_t>(i)].get())) {
            ++count[1];
            if (count[1] == static_cast<int>(girls.size())) {
                girlreached = true;
                if (logIt) logLine("all three girls are at side2");
            }
        }
    }
    bool both = boysreached && girlreached;
    count[0] = count[1] = 0;
    boysreached = girlreached = false;
    return both;
}

void Boysgirlswincondition::update() { countReached(true); }

// The groups may read as swapped while the last crossing is still under way; the win waits for
// the arrival, after the outnumbering rule has judged it.
void Boysgirlswincondition::onBoatMoved() {
    if (Gamewon || !judgeNow().claimsWin) return;
    fl::Ref<Boysgirlswincondition> self(this);
    ArrivalJudgement::claimWin(*this, [self] {
        if (!self || self->Gamewon) return;
        self->logLine("GameWon");
        self->Gamewon = true;
        // The last rower is still aboard on arrival: without this the Row button stays up
        // under the win popup.
        self->hideRowButton();
        self->gameManager_->SetState(GameStates::WinState);
    });
}

// The counts start from zero in every frame: the update does something only in a frame in
// which all boys are off bank 1 or all girls on it.
bool Boysgirlswincondition::resting() const {
    auto* g = greaternowin.get();
    if (!g) return true;
    const auto& boys = g->Dominant;
    const auto& girls = g->Weak;
    const int n = static_cast<int>(boys.size());
    int crossed = 0, waiting = 0;
    for (int i = 0; i < n; ++i) {
        if (!checkcharatshore1(boys[static_cast<std::size_t>(i)].get())) ++crossed;
        if (i < static_cast<int>(girls.size()) && checkcharatshore1(girls[static_cast<std::size_t>(i)].get()))
            ++waiting;
    }
    return !(n > 0 && crossed == n) && !(!girls.empty() && waiting == static_cast<int>(girls.size()));
}

FL_REGISTER(Boysgirlswincondition, "", [](auto& t) {
    t.restsWhen(&Boysgirlswincondition::resting);
    readsNoCharacters(t);  // the groups are its Greaternowin's
    checksData(t, [](const Boysgirlswincondition& r, DataFaults& f) {
        auto* g = r.template getComponent<Greaternowin>();
        if (!g) f.fault("Boysgirlswincondition has no Greaternowin on its own object");
        else if (g->Weak.size() != g->Dominant.size())
            f.fault("Boysgirlswincondition: Greaternowin.Weak and Dominant differ in length (" +
                    std::to_string(g->Weak.size()) + " and " + std::to_string(g->Dominant.size()) + ")");
    });
});
