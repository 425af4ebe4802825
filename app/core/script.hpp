#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"
#include "engine/core/world.hpp"

namespace fl {

class Object;

// Thrown by a command: the expectation and what was found instead.
struct ScriptFailure {
    std::string expected;
    std::string got;
};
// Thrown for a line that cannot be carried out as written (unknown name, not tappable, ...).
struct ScriptError {
    std::string message;
};

class ScriptRunner;

struct ScriptEnv {
    GameApp& app;
    ScriptRunner& runner;
    World& world() { return app.world(); }
    // Finds NAME: a path from the top level or the first active object of that name.
    Object& object(const std::string& name);
    // The same, hidden objects too: what a hidden label shows is part of what a test checks.
    Object& anyObject(const std::string& name);
    // Runs one frame (each tap and click is the input of one frame).
    void frame() { app.world().step(); }
};

using ScriptHandler = std::function<void(ScriptEnv&, const std::vector<std::string>& args)>;

// Commands are registered by the parts of the program that provide them, from their register
// calls: "level", "tap", "expect state", "ad reward", ... The registrations are the only list
// of them. A command's name is one word, or two where its first word starts several commands
// ("expect", "ad"). `usage` is the name and one word per argument: the driver checks the count
// before the handler runs, and a last word ending in "..." takes that many or more.
void registerScriptCommand(const std::string& name, const std::string& usage, ScriptHandler handler);

class ScriptRunner {
public:
    explicit ScriptRunner(GameApp& app) : app_(app) {}
    // Runs a whole script; returns 0 when every expectation held, 1 otherwise (the failure is
    // written to `err` as FILE:LINE: message).
    int runFile(const std::string& path, std::string& err);
    int runText(const std::string& text, const std::string& fileName, std::string& err);

    std::size_t logMark = 0;  // start of the lines `expect log` looks at
    std::function<bool(World&, const std::string& file, std::string& error)> screenshot;

private:
    GameApp& app_;
};

// Reading an argument, for every command handler: each throws ScriptError in the driver's one
// wording ("expected WHAT, got \"WORD\"").
int scriptInt(const std::string& word, const std::string& what = "a number");
// The whole word as a decimal int (an optional "-", then digits; no space, "+" or hex); empty
// when it is not one or does not fit.
std::optional<int> wholeNumber(const std::string& word);
double scriptSeconds(const std::string& word);  // from 0 to an hour of game time
bool scriptOnOff(const std::string& word);
std::string inQuotes(const std::string& word);

// A line as the driver reads it before running it: the command it names ("tap", "expect state";
// empty for a blank or comment line) and the command's arguments.
struct ScriptLine {
    std::string command;
    std::vector<std::string> args;
};
// Reads one line; false with `error` (no FILE:LINE) for a line that names no command or gives
// it the wrong number of arguments. The arguments themselves are read by the command.
bool readScriptLine(const std::string& line, ScriptLine& out, std::string& error);

// Splits a line into words; "quoted text" (with \" and \\) is one word.
bool splitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error);

}  // namespace fl
