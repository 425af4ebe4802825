#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"

namespace fl {

// A subcommand of the executable (`ferrylogic script`, `check`, `play`, ...). Each part of the
// program that provides one registers it from its register call (see app/core/register.hpp).
struct Subcommand {
    std::string name;
    std::string usage;    // e.g. "script FILE"
    std::string summary;  // one line for --help
    std::function<int(const std::vector<std::string>& args, AppOptions& options)> run;
};

void registerSubcommand(Subcommand command);
const std::vector<Subcommand>& subcommands();

// Renders the current frame to a PNG; set by the renderer when it is linked in.
using ScreenshotFn = std::function<bool(World&, const std::string& file, std::string& error)>;
ScreenshotFn& screenshotHook();

// The whole command line: global options, then a subcommand. Returns the exit status.
int runCommandLine(int argc, char** argv);

}  // namespace fl
