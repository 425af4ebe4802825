#pragma once
#include <functional>

#include "app/core/game_app.hpp"

namespace fl {

struct PlayOptions {
    double quitAfter = -1;  // seconds; negative: until the player closes the window
};

// The window front-end, when it is built in: runs `ferrylogic play` and returns the exit
// status. Empty in a build without the window.
using PlayFn = std::function<int(const PlayOptions& play, AppOptions& options)>;
PlayFn& playHook();

}  // namespace fl
