#pragma once
#include <functional>
#include <string>

#include "app/core/game_app.hpp"

namespace CLI {
class App;
class Validator;
}

namespace fl {

// What a subcommand runs once the whole command line is read; returns the exit status.
using SubcommandRun = std::function<int()>;

// A subcommand of the executable (`ferrylogic script`, `check`, `play`, ...). `declare` adds
// its own options and arguments to `cli`, which prints its help and reads them, and returns
// what runs it; `options` holds the global options once they are read. Each part of the
// program that provides one registers it from its register call (see app/core/register.hpp),
// in the order --help lists them.
struct Subcommand {
    std::string name;
    std::string summary;  // one line for --help
    std::function<SubcommandRun(CLI::App& cli, AppOptions& options)> declare;
};

void registerSubcommand(Subcommand command);

// For a subcommand's arguments: a level number, 1 or more.
const CLI::Validator& levelNumber();

// Renders the current frame to a PNG; set by the renderer when it is linked in.
using ScreenshotFn = std::function<bool(World&, const std::string& file, std::string& error)>;
ScreenshotFn& screenshotHook();

// The whole command line: global options, then a subcommand and its own options (the global
// ones may follow it too). Returns the exit status: 2 for a command line that cannot be read.
int runCommandLine(int argc, char** argv);

}  // namespace fl
