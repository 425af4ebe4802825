/*
 * Ends the level in the same call that finds the crew's crossing condemned: no run or delay comes
 * between the verdict, the reason and the failed state.
 */
#include "game/rules/StrongestManGo.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Counted.hpp"

void StrongestManGo::strongestman() {
    if (judgeNow().condemned) GameOver();
}

void StrongestManGo::GameOver() {
    // Condemning here rather than in strongestman means the separately registered GameOver
    // operation marks the crossing lost too.
    condemn();
    logLine("GameOver");
    // The reason goes into the lose popup before enterFailedState is called.
    writegameovercondition();
    playSound("Failed_State");
    enterFailedState();
}

void StrongestManGo::writegameovercondition() { writeReason(""); }

FL_REGISTER(StrongestManGo, "", [](auto& t) {
    t.field("boat", &StrongestManGo::boat);
    t.op("strongestman", &StrongestManGo::strongestman);
    t.op("GameOver", &StrongestManGo::GameOver);
    // It knows the strongest man by his name.
    readsCharacters(t, [](const StrongestManGo&, CharacterFacts& f) { f.tellsApart(); });
    checksData(t, [](const StrongestManGo& r, DataFaults& f) {
        if (!r.boat) f.fault("StrongestManGo.boat is not set");
        bool strongest = false;
        // The match is exact and case-sensitive, and one character with this name is enough.
        for (auto* c : f.characters()) strongest = strongest || c->name() == "Strongest";
        if (!strongest) f.fault("StrongestManGo: no character is named Strongest");
        // Each child of the boat has to be a seat anchor: 4 children with 2 anchors is reported, 2
        // with 2 is not.
        if (r.boat && r.boat->childCount() != RuleFrame::countAnchors(*r.boat))
            f.fault("the boat has " +
                    crossing::counted(static_cast<long long>(r.boat->childCount()), "child",
                                      "children") +
                    " but " +
                    crossing::counted(static_cast<long long>(RuleFrame::countAnchors(*r.boat)),
                                      "seat", "seats") +
                    "; StrongestManGo counts only the seat anchors there");
    });
});
