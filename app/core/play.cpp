/*
 * Offers the `play` subcommand without needing a window library itself. Window code that is linked
 * in puts its function into playHook(); runPlay calls it after the command line is read, or
 * explains the lack and returns 1 when the hook is empty.
 */
#include "app/core/play.hpp"
#include "app/core/register.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/core/commands.hpp"

namespace fl {

PlayFn& playHook() {
    static PlayFn hook;
    return hook;
}

namespace {

int runPlay(const PlayOptions& play, AppOptions& options) {
    if (!playHook()) {
        std::fprintf(stderr,
                     "ferrylogic: this build has no window: the window front-end is not built "
                     "(SDL2, SDL2_ttf and libpng or SDL2_image were not found when it was "
                     "compiled).\n"
                     "Try `ferrylogic script FILE` to play headless.\n");
        return 1;
    }
    options.templateErrorsToStderr = true;
    return playHook()(play, options);
}

}  // namespace

void registerPlayCommand() {
    registerSubcommand({"play", "open the game in a window (mouse, touch and keyboard)",
                        [](CLI::App& cli, AppOptions& options) -> SubcommandRun {
                            // Shared with the returned runner, because the parser fills it in
                            // after this lambda has ended.
                            auto play = std::make_shared<PlayOptions>();
                            cli.add_option("--quit-after", play->quitAfter,
                                           "close the window by itself after SECONDS (for tests)")
                                ->type_name("SECONDS");
                            return [play, &options] { return runPlay(*play, options); };
                        }});
}

}  // namespace fl
