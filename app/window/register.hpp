#pragma once

#include "app/core/game_app.hpp"
#include "app/core/play.hpp"

namespace fl {

// The window front end: `ferrylogic play`, the script driver's `screenshot` (drawn offscreen
// by the same renderer) and `locate`. Call from main after registerCoreCommands().
void registerWindowCommands();

// `ferrylogic play`: the game in a window until the player closes it.
int runWindow(const PlayOptions& play, AppOptions& options);

}  // namespace fl
