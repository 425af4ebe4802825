#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fl {

class AudioBackend;
class Log;
class World;

struct AppOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::string mainScene = "scenes/main";
    bool echoLog = false;
    // The game's debug log, kept across restarts; null: one of the game's own.
    std::shared_ptr<Log> log;
    // Template errors met while playing (a broken level file) go to standard error too.
    bool templateErrorsToStderr = false;
    // Settings of the local ad network over its file's, for every start (--ads); a restart
    // also keeps what the game changed of them (a script's `ad fill 0`).
    std::string adSettings;
    // Makes the audio backend for each start; null: the silent, recording one.
    std::function<std::unique_ptr<AudioBackend>()> makeAudio;
};

// One run of the game: a world with the main scene loaded. restart() quits and starts again
// with the same data directory, as a player closing and reopening the game would.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    World& world() { return *world_; }
    Log& log() { return *log_; }
    const AppOptions& options() const { return options_; }
    void restart();
    // Empty when the main scene loaded; the loader's message otherwise.
    const std::string& loadError() const { return loadError_; }

private:
    void boot();
    AppOptions options_;
    std::shared_ptr<Log> log_;
    std::unique_ptr<World> world_;
    std::string loadError_;
};

// The default content directory (next to the executable when installed, else the source tree)
// and the player's data directory (flag, FERRYLOGIC_DATA_DIR, XDG_DATA_HOME, ~/.local/share).
std::filesystem::path defaultContentDir();
std::filesystem::path defaultDataDir();

// Where a world's pictures, fonts and sounds come from: its own content directory, then the
// game's bundled content.
std::vector<std::filesystem::path> assetDirsFor(World& world);

}  // namespace fl
