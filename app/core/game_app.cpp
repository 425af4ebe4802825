/*
 * Starts and restarts one run of the game, and finds the folders it reads from and writes to.
 * Construction and restart() both go through boot(), which builds a world from the stored options,
 * loads the main scene and steps one frame. The options and the log outlive each world, so they
 * carry over a restart. A scene that fails to load leaves a usable world and a message in
 * loadError_.
 */
#include "app/core/game_app.hpp"
#include "engine/core/world.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_config.hpp"
#include "engine/data/resources.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl {

// options_ is declared before log_ in the class, so the log is chosen from the options already
// moved in.
GameApp::GameApp(AppOptions options)
    : options_(std::move(options)), log_(options_.log ? options_.log : std::make_shared<Log>()) {
    boot();
}

// The destructor is defined here because the header only forward-declares World, and deleting one
// needs the full type.
GameApp::~GameApp() { world_.reset(); }

void GameApp::boot() {
    log_->setEcho(options_.echoLog);
    // What the window and the sound device report belongs to the process, echoed alike.
    if (options_.echoLog) processLog().setEcho(true);
    WorldConfig cfg;
    cfg.log = log_;
    cfg.contentDir = options_.contentDir;
    cfg.dataDir = options_.dataDir;
    cfg.adSettings = options_.adSettings;
    if (options_.makeAudio) cfg.audio = options_.makeAudio();
    world_ = std::make_unique<World>(std::move(cfg));
    if (options_.templateErrorsToStderr)
        world_->onTemplateError = [](const std::string& message) {
            std::fprintf(stderr, "ferrylogic: template error: %s\n", message.c_str());
        };
    loadError_.clear();
    // With no main scene named, the world stays empty and no frame is stepped.
    if (options_.mainScene.empty()) return;
    try {
        world_->instantiateOrThrow(options_.mainScene);
        // The first frame runs the starts: the game opens on its first screen.
        world_->step();
    } catch (const LoadError& e) {
        loadError_ = e.what();
        log_->write(std::string("template error: ") + e.what());
    }
}

void GameApp::restart() {
    // The ad settings must be read before the world goes. The old world is destroyed before the
    // new one is built, so two never use the data folder at once.
    options_.adSettings = world_->adSettings();
    world_.reset();
    boot();
}

std::filesystem::path defaultContentDir() {
    if (const char* env = std::getenv("FERRYLOGIC_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /usr/bin/ferrylogic this tries /usr/bin/content, then /usr/share/ferrylogic/content.
        for (auto candidate : {exe.parent_path() / "content", exe.parent_path() / "../share/ferrylogic/content"})
            if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return FERRY_CONTENT_DIR;
}

std::vector<std::filesystem::path> assetDirsFor(World& world) {
    std::vector<std::filesystem::path> dirs{world.resources().contentDir()};
    std::error_code ec;
    auto bundled = defaultContentDir();
    // The same folder reached by two paths is listed once; if the two cannot be compared, the
    // bundled one is added.
    if (!std::filesystem::equivalent(bundled, dirs[0], ec)) dirs.push_back(bundled);
    return dirs;
}

std::filesystem::path defaultDataDir() {
    if (const char* env = std::getenv("FERRYLOGIC_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ferrylogic";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/ferrylogic";
    return std::filesystem::current_path() / ".ferrylogic";
}

}  // namespace fl
