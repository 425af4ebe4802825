#include "game/rules/wolfandchildwincondition.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

void wolfandchildwincondition::start() { count = 0; }

void wolfandchildwincondition::update() {
    count = countnoatshore1(players, false);
    if (count == static_cast<int>(players.size())) fl::logLine("GameWon");
}

FL_REGISTER(wolfandchildwincondition, "",
            [](auto& t) { t.field("players", &wolfandchildwincondition::players); });
