// The browser's program. The page starts it with `--data-dir DIR [--log] play` and never with
// anything else, so the headless subcommands (the script driver, the checker, the solver, the
// generator's tools) and the command-line parser behind them stay out of the phone's download.
#include <cstdio>
#include <string_view>

#include "app/core/game_app.hpp"
#include "app/window/register.hpp"
#include "engine/register.hpp"
#include "game/register.hpp"

int main(int argc, char* argv[]) {
    fl::registerEngineTypes();
    fl::registerGameTypes();

    fl::AppOptions options;
    options.contentDir = fl::defaultContentDir();
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--content-dir" && i + 1 < argc) {
            options.contentDir = argv[++i];
        } else if (arg == "--log") {
            options.echoLog = true;
        } else if (arg == "play") {
            play = true;
        } else {
            std::fprintf(stderr,
                         "ferrylogic: the browser build takes only `--data-dir DIR [--log] play`, "
                         "got \"%s\"\n",
                         argv[i]);
            return 2;
        }
    }
    if (!play) {
        std::fprintf(stderr, "ferrylogic: the browser build runs `play` only\n");
        return 2;
    }
    if (options.dataDir.empty()) options.dataDir = fl::defaultDataDir();
    options.templateErrorsToStderr = true;
    return fl::runWindow(fl::PlayOptions{}, options);
}
