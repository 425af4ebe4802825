#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"

namespace fl {

// The window front-end, when it is built in: runs `ferrylogic play ARGS` and returns the exit
// status. Empty in a build without the window.
using PlayFn = std::function<int(const std::vector<std::string>& args, AppOptions& options)>;
PlayFn& playHook();

}  // namespace fl
