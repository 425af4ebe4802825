#include "game/rules/wolfandchildwincondition.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

void wolfandchildwincondition::onStart() { count = 0; }

void wolfandchildwincondition::update() {
    count = countnoatshore1(players, false);
    if (count == static_cast<int>(players.size())) logLine("GameWon");
}

bool wolfandchildwincondition::resting() const {
    int now = countnoatshore1(players, false);
    return now == count && now != static_cast<int>(players.size());
}

FL_REGISTER(wolfandchildwincondition, "", [](auto& t) {
    t.field("players", &wolfandchildwincondition::players);
    t.restsWhen(&wolfandchildwincondition::resting);
    t.readsCharacters([](const wolfandchildwincondition& r, fl::CharacterFacts& f) { f.members("players", r.players); });
    t.checksData([](const wolfandchildwincondition& r, fl::DataFaults& f) {
        RuleFrame::checkList(f, "wolfandchildwincondition.players", r.players);
    });
});
