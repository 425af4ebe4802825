#pragma once

#include <string>
#include <vector>

#include "app/core/game_app.hpp"

namespace fl {

// The window front end: `ferrylogic play`, the script driver's `screenshot` (drawn offscreen
// by the same renderer) and `locate`. Call from main after registerCoreCommands().
void registerWindowCommands();

// `ferrylogic play ARGS`: the game in a window until the player closes it.
int runWindow(const std::vector<std::string>& args, AppOptions& options);

}  // namespace fl
