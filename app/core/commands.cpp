#include "app/core/commands.hpp"
#include "app/core/register.hpp"

#include <cstdio>
#include <cstring>

#include "app/core/script.hpp"
#include "engine/core/log.hpp"
#include "engine/services/ads.hpp"

namespace fl {

namespace {
std::vector<Subcommand>& registry() {
    static std::vector<Subcommand> r;
    return r;
}

void printHelp() {
    std::printf(
        "Ferry Logic %s - a river-crossing logic puzzle\n\n"
        "usage: ferrylogic [--data-dir DIR] [--content-dir DIR] [--ads SETTINGS] [--log] COMMAND [ARGS...]\n\n"
        "commands:\n",
        FERRY_VERSION);
    for (auto& c : registry()) std::printf("  %-22s %s\n", c.usage.c_str(), c.summary.c_str());
    std::printf(
        "\noptions:\n"
        "  --data-dir DIR         where progress and settings are kept (also FERRYLOGIC_DATA_DIR)\n"
        "  --content-dir DIR      the game content (levels, art, texts)\n"
        "  --ads SETTINGS         the local ad network: fill=0..1, latency=SECONDS, seed=N,\n"
        "                         fail-loads=N, fail-opens=N, interstitial-close-after=SECONDS,\n"
        "                         rewarded-seconds=SECONDS, comma-separated (over DATA_DIR/adnetwork.json)\n"
        "  --log                  print the debug log to standard error\n"
        "  --help, --version\n");
}

int runScript(const std::vector<std::string>& args, AppOptions& opt) {
    if (args.size() != 1) {
        std::fprintf(stderr, "ferrylogic: usage: ferrylogic script FILE\n");
        return 2;
    }
    opt.templateErrorsToStderr = true;
    GameApp app(opt);
    if (!app.loadError().empty()) {
        std::fprintf(stderr, "ferrylogic: %s\n", app.loadError().c_str());
        return 1;
    }
    ScriptRunner runner(app);
    runner.screenshot = screenshotHook();
    std::string err;
    int rc = runner.runFile(args[0], err);
    if (rc != 0) std::fprintf(stderr, "%s\n", err.c_str());
    return rc;
}

}  // namespace

void registerScriptSubcommand() {
    registerSubcommand(
        {"script", "script FILE", "play the game headless from a script of actions and expectations", runScript});
}

ScreenshotFn& screenshotHook() {
    static ScreenshotFn hook;
    return hook;
}

void registerSubcommand(Subcommand command) { registry().push_back(std::move(command)); }

const std::vector<Subcommand>& subcommands() { return registry(); }

int runCommandLine(int argc, char** argv) {
    AppOptions opt;
    opt.contentDir = defaultContentDir();
    std::string dataDir;
    std::vector<std::string> rest;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            printHelp();
            return 0;
        } else if (a == "--version") {
            std::printf("ferrylogic %s\n", FERRY_VERSION);
            return 0;
        } else if (a == "--log") {
            opt.echoLog = true;
        } else if (a == "--ads") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "ferrylogic: --ads needs settings such as fill=0.5,latency=1\n");
                return 2;
            }
            std::string error;
            if (!setAdNetworkOverride(argv[++i], error)) {
                std::fprintf(stderr, "ferrylogic: --ads: %s\n", error.c_str());
                return 2;
            }
        } else if (a == "--data-dir" || a == "--content-dir") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "ferrylogic: %s needs a directory\n", a.c_str());
                return 2;
            }
            if (a == "--data-dir") dataDir = argv[++i];
            else opt.contentDir = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "ferrylogic: unknown option %s (see --help)\n", a.c_str());
            return 2;
        } else {
            break;
        }
    }
    opt.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    if (i >= argc) {
        printHelp();
        return 2;
    }
    std::string name = argv[i++];
    for (; i < argc; ++i) rest.emplace_back(argv[i]);
    for (auto& c : registry())
        if (c.name == name) {
            for (auto& r : rest)
                if (r == "--log") opt.echoLog = true;
            std::erase(rest, std::string("--log"));
            return c.run(rest, opt);
        }
    std::fprintf(stderr, "ferrylogic: unknown command \"%s\" (see --help)\n", name.c_str());
    return 2;
}

}  // namespace fl
