#pragma once
// What a world is made from: included by the few files that make worlds (the front ends, the
// tests, the tools) and by those that read its services, not by the game's components.
#include <filesystem>
#include <memory>
#include <string>

namespace fl {

class AudioBackend;
class Log;
class AnalyticsService;
class ProgressAnalyticsService;
class ServiceDependencies;
class PushMessagingService;

// The outside services a world's game talks to. Any left empty is the local one the game
// ships, over the world's data directory, made when the game first reaches for it.
struct WorldServices {
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<ProgressAnalyticsService> progress;
    std::shared_ptr<ServiceDependencies> dependencies;
    std::shared_ptr<PushMessagingService> push;
};

// Everything a world takes from outside: nothing of it is shared with another world unless
// the caller hands the same object to both.
struct WorldConfig {
    WorldConfig();
    ~WorldConfig();
    WorldConfig(WorldConfig&&) noexcept;
    WorldConfig& operator=(WorldConfig&&) noexcept;

    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    double fixedDelta = 1.0 / 60.0;
    std::unique_ptr<AudioBackend> audio;  // null: a silent, recording backend
    std::shared_ptr<Log> log;             // null: a log of the world's own
    WorldServices services;
    // Settings of the local ad network over its file's ("fill=0,latency=0.5"): the game's own
    // (its --ads), so another game in the process does not inherit them.
    std::string adSettings;
};

}  // namespace fl
