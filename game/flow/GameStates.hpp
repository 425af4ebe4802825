#pragma once
#include <cstdint>
#include <string>

enum class GameStates : std::int32_t {
    playstate = 0,
    levelsstate = 1,
    PauseState = 2,
    WinState = 3,
    FailedState = 4,
    HintState = 5,
    RuleState = 6,
    SettingState = 7,
    InventoryState = 8,
    LanguageState = 9,
    DemoState = 10,
};

const char* toString(GameStates s);
// The state of that name; false when there is none.
bool parseGameState(const std::string& name, GameStates& out);
