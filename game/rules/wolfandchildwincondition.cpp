/*
 * Counts the players on bank 2 every frame and logs when the count equals the size of the list.
 */
#include "game/rules/wolfandchildwincondition.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void wolfandchildwincondition::onStart() { count = 0; }

void wolfandchildwincondition::update() {
    count = countnoatshore1(players, false);
    if (count == static_cast<int>(players.size())) logLine("GameWon");
}

// Rests only if the count is unchanged and not complete. With three players, a steady 2 rests, but
// a steady 3 does not, because update still has to log in each such frame.
bool wolfandchildwincondition::resting() const {
    int now = countnoatshore1(players, false);
    return now == count && now != static_cast<int>(players.size());
}

FL_REGISTER(wolfandchildwincondition, "", [](auto& t) {
    t.field("players", &wolfandchildwincondition::players);
    t.restsWhen(&wolfandchildwincondition::resting);
    readsCharacters(t, [](const wolfandchildwincondition& r, CharacterFacts& f) { f.members("players", r.players); });
    checksData(t, [](const wolfandchildwincondition& r, DataFaults& f) {
        RuleFrame::checkList(f, "wolfandchildwincondition.players", r.players);
    });
});
