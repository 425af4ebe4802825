/*
 * Keeps one judgement state per world and settles each arrival in a fixed order. judgeArrival
 * opens a judging window and raises the boat event; handlers may condemn or claim a win in it, and
 * claims are only stored. Once the window closes, the first usable claim runs if nothing condemned
 * the arrival.
 */
#include "game/world/ArrivalJudgement.hpp"

#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/ref.hpp"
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

const fl::PerWorld<State> judgementState;

State& state(fl::World& world) { return judgementState(world); }

// The same boat keeps its loss; a different boat becomes the current attempt and starts with none.
void follow(movboat& boat) {
    auto& s = state(boat.world());
    if (s.attempt.get() == &boat) return;
    s.attempt = fl::Ref<movboat>(&boat);
    s.lost = false;
}

}  // namespace

void ArrivalJudgement::crossingStarted(movboat& boat) { follow(boat); }

void ArrivalJudgement::judgeArrival(movboat& boat) {
    follow(boat);
    fl::World& world = boat.world();
    if (!deciding(world)) return;
    auto& s = state(world);
    s.judging = true;
    s.condemnedNow = false;
    s.claims.clear();
    if (movboat::OnBoatMoved.in(world).hasSubscribers()) movboat::OnBoatMoved.in(world).raise();
    s.judging = false;
    // The claims are moved out first, so a decide that reaches back into this class and clears or
    // adds claims cannot disturb the loop.
    auto claims = std::move(s.claims);
    s.claims.clear();
    const bool condemned = s.condemnedNow || lost(world);
    s.condemnedNow = false;
    if (condemned || demonstrating(world)) return;
    // A claim whose owner is gone is skipped and the next one gets its turn; the break lets only
    // one win through.
    for (auto& c : claims)
        if (c.owner && c.decide) {
            c.decide();
            break;
        }
}

void ArrivalJudgement::condemn(fl::World& world) {
    auto& s = state(world);
    s.lost = true;
    if (s.judging) s.condemnedNow = true;
}

bool ArrivalJudgement::lost(fl::World& world) {
    auto& s = state(world);
    // An earlier loss counts only while the boat of the attempt exists, so it lapses when that
    // boat is destroyed.
    return s.condemnedNow || (s.lost && s.attempt);
}

void ArrivalJudgement::claimWin(fl::Component& owner, std::function<void()> decide) {
    auto& s = state(owner.world());
    if (s.judging) {
        s.claims.push_back(Claim{fl::Ref<fl::Component>(&owner), std::move(decide)});
        return;
    }
    if (deciding(owner.world()) && decide) decide();
}

// attempt is kept, so the next crossing of the same boat continues it and is judged again.
void ArrivalJudgement::takeBack(fl::World& world) {
    auto& s = state(world);
    s.lost = false;
    s.condemnedNow = false;
    s.claims.clear();
}

void ArrivalJudgement::demonstrationBegins(fl::Component& hintPlayer) {
    state(hintPlayer.world()).demonstration = fl::Ref<fl::Component>(&hintPlayer);
}

void ArrivalJudgement::demonstrationEnds(fl::Component& hintPlayer) {
    auto& s = state(hintPlayer.world());
    // A player cannot end a demonstration that another living player has open.
    if (s.demonstration.get() == &hintPlayer || !s.demonstration) s.demonstration.reset();
}

bool ArrivalJudgement::demonstrating(fl::World& world) { return static_cast<bool>(state(world).demonstration); }
