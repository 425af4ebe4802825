/*
 * Works out from the boat's children how many passengers a crossing carried and passes its judged
 * time to the Timetakenwincondition on the same object. That rule is looked up in onStart, before
 * this one attaches to the arrival. This component has to stand ahead of it on the object, so that
 * the time is added before the budget is judged.
 */
#include "game/rules/TimeGame.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Counted.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/world/Timetaken.hpp"

void TimeGame::onStart() {
    win = getComponent<Timetakenwincondition>();
}

void TimeGame::timelevel() {
    if (!boat) return;
    // Seats are counted afresh on each call; otherwise they would add up from crossing to
    // crossing.
    Bpos = 0;
    auto kids = boat->children();
    for (std::size_t j = 0; j < kids.size(); ++j) {
        if (kids[j]->compareTag("Bpos")) {
            ++Bpos;
            continue;
        }
        // The index is the child's position, seats included: for seat, seat, A, B the times land
        // in x[2] and x[3].
        auto* t = kids[j]->getComponent<Timetaken>();
        // More than five children is a faulty timed level; the checker reports it.
        if (j < 5) x[j] = t ? t->timetaken : 0;
    }
    // Passengers are the children beyond the seats. With 2 seats, n = 3 is one passenger and n = 4
    // is two, and both add time; n = 2 is an empty boat and adds none. With 4 seats only a single
    // passenger counts, and from 5 seats on nothing is added.
    int n = static_cast<int>(kids.size());
    if (!win || Bpos + 1 > 5) return;
    // One passenger or two: what the crossing took is the value's to say.
    if ((n == Bpos + 2 && Bpos + 1 < 5) || n == Bpos + 1) win->Timetaken(judgeNow().timeAdded);
}

FL_REGISTER(TimeGame, "", [](auto& t) {
    t.field("boat", &TimeGame::boat);
    t.op("timelevel", &TimeGame::timelevel);
    readsNoCharacters(t);  // the crossing times are the characters' own values
    checksData(t, [](const TimeGame& r, DataFaults& f) {
        if (!r.boat) f.fault("TimeGame.boat is not set");
        auto comps = r.object().template getComponents<fl::Component>();
        // Position in the object's component list; a smaller number means an earlier component.
        auto at = [&](const fl::Component* c) { return std::find(comps.begin(), comps.end(), c) - comps.begin(); };
        auto* w = r.template getComponent<Timetakenwincondition>();
        if (!w) f.fault("TimeGame has no Timetakenwincondition on its own object");
        else if (at(w) < at(&r))
            f.fault("TimeGame must come before Timetakenwincondition on its object, so that it adds the crossing first");
        // Two passengers are added to the children present: 3 + 2 passes, 4 + 2 is reported.
        if (r.boat && r.boat->childCount() + 2 > 5)
            f.fault("TimeGame: the boat can hold more than five children (seat anchors and passengers)");
        if (r.boat && r.boat->childCount() != RuleFrame::countAnchors(*r.boat))
            f.fault("the boat has " +
                    crossing::counted(static_cast<long long>(r.boat->childCount()), "child",
                                      "children") +
                    " but " +
                    crossing::counted(static_cast<long long>(RuleFrame::countAnchors(*r.boat)),
                                      "seat", "seats") +
                    "; TimeGame counts only the seat anchors there");
        for (auto* c : f.characters())
            if (!c->getComponent<Timetaken>()) f.fault("TimeGame: " + c->name() + " has no crossing time (Timetaken)");
    });
});
