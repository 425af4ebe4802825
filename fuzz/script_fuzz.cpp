// Scripts: any script runs to its end or stops with a FILE:LINE message, on the real game.
// Every line goes first through the driver's own line reader, which needs no game: a script
// with a line the driver refuses is judged there, many thousands of times a second. A script
// whose every line reads is played by the driver on the one game of the run (building a game
// for each input took almost all of each run), brought back to the map first, as a player
// pressing Back would. What an earlier input left in the game (progress, settings) is part of
// what a script meets, as in a long session of play: a finding that needs it shows again when
// the same fixed-seed check runs again.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/core/game_app.hpp"
#include "engine/core/world.hpp"
#include "app/core/script.hpp"
#include "engine/core/log.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"

namespace {

// Game time one input may take, in seconds, and lines it may have: a script is played up to
// the line that would go beyond them, and up to a screenshot (a file outside the scratch
// folder) or a second restart (each restart builds a game).
constexpr double kGameTime = 3;
constexpr int kLines = 64;

// Reads every line as the driver will. Returns how much of the script to play; `refused` when
// the driver refuses a line of that part, which is then judged without a game.
std::size_t readAll(const std::string& text, bool& refused) {
    std::size_t at = 0;
    int lines = 0, restarts = 0;
    double seconds = 0;
    refused = false;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        fl::ScriptLine read;
        std::string error;
        if (!fl::readScriptLine(line, read, error)) {
            if (error.empty()) fl::fuzz::broken("a line was refused without a word: " + line);
            refused = true;
            return end;
        }
        if (++lines > kLines || read.command == "screenshot" ||
            (read.command == "restart" && ++restarts > 1))
            return at;
        if (read.command == "wait" || read.command == "frames") {
            double v = std::strtod(read.args[0].c_str(), nullptr);
            if (v >= 0)
                seconds += read.command == "wait" ? v : v / 60;  // else refused by the command
            if (seconds > kGameTime) return at;
        }
        at = end;
    }
    return at;
}

fl::GameApp& game() {
    static fl::GameApp app([] {
        fl::AppOptions options;
        options.contentDir = fl::defaultContentDir();
        options.dataDir = fl::fuzz::scratch() / "data";
        return options;
    }());
    return app;
}

// Back on the map with no popup, as the Back button leaves it; the log starts empty.
void backToMap(fl::GameApp& app) {
    auto& world = app.world();
    if (auto& lm = levelmanager1::instance(world)) lm->backbutton();
    if (auto& gm = GameManager::instance(world)) gm->OnDisableallpopup();
    world.step();
    app.log().clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fl::fuzz::keepsGameAcrossInputs(argc, argv);
    fl::fuzz::registerGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    bool refused = false;
    text.resize(readAll(text, refused));
    if (refused || text.empty()) return 0;
    auto& app = game();
    backToMap(app);
    fl::ScriptRunner runner(app);
    std::string err;
    int rc = runner.runText(text, "fuzz.script", err);
    if (rc != 0 && err.rfind("fuzz.script:", 0) != 0)
        fl::fuzz::broken("a script failed without FILE:LINE: " + err);
    if (rc == 0 && !err.empty()) fl::fuzz::broken("a passing script reported: " + err);
    if (!app.loadError().empty())
        fl::fuzz::broken("the game did not start again: " + app.loadError());
    return 0;
}
