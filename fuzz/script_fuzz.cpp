// Scripts: any script runs to its end or stops with a FILE:LINE message, on the real game.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/core/log.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

// Keeps each run short: long waits, many frames and many restarts are the driver's business
// only in how it refuses them, which the first word after the command shows.
bool tooSlow(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (++lines > 64) return true;
        std::vector<std::string> words;
        std::string error;
        if (!fl::splitScriptLine(line, words, error) || words.size() < 2) continue;
        if (words[0] == "wait" || words[0] == "frames") {
            char* end = nullptr;
            double v = std::strtod(words[1].c_str(), &end);
            if (v > (words[0] == "wait" ? 5.0 : 300.0) && v < 1e300) return true;
        }
        if (words[0] == "restart" && lines > 4) return true;
        if (words[0] == "screenshot") return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fl::fuzz::registerGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (tooSlow(text)) return -1;
    auto dataDir = fl::fuzz::scratch() / "data";
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    fl::AppOptions options;
    options.contentDir = fl::defaultContentDir();
    options.dataDir = dataDir;
    fl::GameApp app(options);
    fl::ScriptRunner runner(app);
    std::string err;
    int rc = runner.runText(text, "fuzz.script", err);
    if (rc != 0 && err.rfind("fuzz.script:", 0) != 0) fl::fuzz::broken("a script failed without FILE:LINE: " + err);
    if (rc == 0 && !err.empty()) fl::fuzz::broken("a passing script reported: " + err);
    return 0;
}
