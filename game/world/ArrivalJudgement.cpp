#include "game/world/ArrivalJudgement.hpp"

#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/statics.hpp"
#include "game/world/movboat.hpp"

namespace {

struct Claim {
    fl::Ref<fl::Component> owner;
    std::function<void()> decide;
};

struct State {
    fl::Ref<movboat> attempt;  // the boat of the attempt being played
    bool lost = false;
    bool judging = false;  // inside the handlers of an arrival
    bool condemnedNow = false;
    std::vector<Claim> claims;
    fl::Ref<fl::Component> demonstration;
};

State& state() {
    static State s;
    static const int reset = fl::addStaticReset([] { s = State{}; });
    (void)reset;
    return s;
}

void follow(movboat& boat) {
    auto& s = state();
    if (s.attempt.get() == &boat) return;
    s.attempt = fl::Ref<movboat>(&boat);
    s.lost = false;
}

}  // namespace

void ArrivalJudgement::crossingStarted(movboat& boat) { follow(boat); }

void ArrivalJudgement::judgeArrival(movboat& boat) {
    follow(boat);
    if (!deciding()) return;
    auto& s = state();
    s.judging = true;
    s.condemnedNow = false;
    s.claims.clear();
    if (movboat::OnBoatMoved.hasSubscribers()) movboat::OnBoatMoved.raise();
    s.judging = false;
    auto claims = std::move(s.claims);
    s.claims.clear();
    const bool condemned = s.condemnedNow || lost();
    s.condemnedNow = false;
    if (condemned || demonstrating()) return;
    for (auto& c : claims)
        if (c.owner && c.decide) {
            c.decide();
            break;
        }
}

void ArrivalJudgement::condemn() {
    auto& s = state();
    s.lost = true;
    if (s.judging) s.condemnedNow = true;
}

bool ArrivalJudgement::lost() {
    auto& s = state();
    return s.condemnedNow || (s.lost && s.attempt);
}

void ArrivalJudgement::claimWin(fl::Component& owner, std::function<void()> decide) {
    auto& s = state();
    if (s.judging) {
        s.claims.push_back(Claim{fl::Ref<fl::Component>(&owner), std::move(decide)});
        return;
    }
    if (deciding() && decide) decide();
}

void ArrivalJudgement::demonstrationBegins(fl::Component& hintPlayer) {
    state().demonstration = fl::Ref<fl::Component>(&hintPlayer);
}

void ArrivalJudgement::demonstrationEnds(fl::Component& hintPlayer) {
    auto& s = state();
    if (s.demonstration.get() == &hintPlayer || !s.demonstration) s.demonstration.reset();
}

bool ArrivalJudgement::demonstrating() { return static_cast<bool>(state().demonstration); }
