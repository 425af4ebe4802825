#pragma once
#include <functional>

namespace fl {
class Component;
class World;
}
class movboat;

// One judgement per crossing, kept by each world for its own game.
//
// - When the boat arrives, every rule judges the arrival with the passengers where they
//   arrived: the handlers of `movboat::OnBoatMoved` run, in the order they attached, before
//   anybody is taken off the boat.
// - Then the win may be decided. A win condition never wins inside a handler: it claims the
//   win, and the first claim is honoured once every handler of that arrival has run, and only
//   when no rule condemned the arrival.
// - A rule condemns the moment it finds its rule broken, even when its scene, its reason and
//   the lose popup follow seconds later: the loss is the outcome of that crossing.
// - A loss found on that arrival stands for the rest of the attempt (the level object the boat
//   belongs to): no later arrival of that boat is judged and no win is honoured. A per-frame
//   rule that fires while a crossing is under way condemns that crossing.
// - A hint demonstration never wins or loses: while one is open its arrivals are not judged
//   (nothing attached to `OnBoatMoved` hears them) and per-frame rules decide nothing.
class ArrivalJudgement {
public:
    // The boat sets off. A boat not seen before starts a new attempt.
    static void crossingStarted(movboat& boat);
    // The boat has arrived: the rules judge it, then a claimed win is honoured.
    static void judgeArrival(movboat& boat);

    static void condemn(fl::World& world);
    // The current attempt has been lost (or the arrival being judged has been condemned).
    static bool lost(fl::World& world);

    // Honoured after the rules have judged the arrival, when none condemned it; outside an
    // arrival at once, unless the attempt is lost or a demonstration is open. Only the first
    // claim of an arrival wins.
    static void claimWin(fl::Component& owner, std::function<void()> decide);

    // A loss taken back: the attempt goes on as if its last crossing had not been rowed.
    static void takeBack(fl::World& world);

    static void demonstrationBegins(fl::Component& hintPlayer);
    static void demonstrationEnds(fl::Component& hintPlayer);
    static bool demonstrating(fl::World& world);

    // Nothing stands in the way of a rule or a win deciding now.
    static bool deciding(fl::World& world) { return !demonstrating(world) && !lost(world); }
};
