#include "app/core/play.hpp"
#include "app/core/register.hpp"

#include <cstdio>

#include "app/core/commands.hpp"

namespace fl {

PlayFn& playHook() {
    static PlayFn hook;
    return hook;
}

namespace {

int runPlay(const std::vector<std::string>& args, AppOptions& options) {
    if (!playHook()) {
        std::fprintf(stderr,
                     "ferrylogic: this build has no window: the window front-end is not built "
                     "(SDL2, SDL2_ttf and libpng or SDL2_image were not found when it was "
                     "compiled).\n"
                     "Try `ferrylogic script FILE` to play headless.\n");
        return 1;
    }
    options.templateErrorsToStderr = true;
    return playHook()(args, options);
}

}  // namespace

void registerPlayCommand() {
    registerSubcommand({"play", "play [--quit-after SECONDS]",
                        "open the game in a window (mouse, touch and keyboard)", runPlay});
}

}  // namespace fl
