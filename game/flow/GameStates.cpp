/*
 * Converts game states to and from their names and registers those names as an enum, all from one
 * table.
 */
#include "game/flow/GameStates.hpp"

#include <array>

#include "engine/data/registry.hpp"

namespace {
// The order must follow the enum, because the index is the value: PauseState is 2 and stands at
// index 2.
constexpr std::array<const char*, 11> kNames = {"playstate",  "levelsstate",  "PauseState",    "WinState",
                                                "FailedState", "HintState",   "RuleState",     "SettingState",
                                                "InventoryState", "LanguageState", "DemoState"};
}  // namespace

FL_REGISTER_DATA(GameStates) {
    fl::registerEnum<GameStates>(std::vector<std::string>(kNames.begin(), kNames.end()));
}

const char* toString(GameStates s) {
    auto i = static_cast<std::size_t>(s);
    return i < kNames.size() ? kNames[i] : "?";
}

bool parseGameState(const std::string& name, GameStates& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) {
            out = static_cast<GameStates>(i);
            return true;
        }
    // With no match, out keeps its old value.
    return false;
}
