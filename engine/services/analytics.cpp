/*
 * Turns analytics calls into single-line JSON objects appended to files under a world's data
 * directory, and decides per world which services receive those calls. A caller asks one of the
 * accessors for a service; `current` fills whatever is still empty from the world's configuration
 * or the local implementations, and later calls reuse it. The local services build an ordered JSON
 * object and hand its text to a `JsonLinesFile`, which serialises the writes. Installing other
 * services overwrites the same per-world state, and anything left null there is resolved again on
 * the next access.
 */
#include "engine/services/analytics.hpp"
#include "engine/core/world_config.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"
#include "engine/store/stored_file.hpp"

namespace fl {

// The words returned here go into the progress file as they are, so changing one changes the
// recorded data.
std::string_view toString(ProgressionStatus status) {
    return status == ProgressionStatus::Started ? "Start" : "Complete";
}

std::string_view toString(AdEventType type) { return type == AdEventType::Interstitial ? "Interstitial" : "RewardedVideo"; }

std::string_view toString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators. With no `default` in the switch, a compiler
    // can still warn when a new status has no case.
    return "UnavailableOther";
}

std::string formatAnalyticsNumber(double value) {
    char buf[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
#else
    // A C++ library without floating-point to_chars (the browser's): the shortest form that
    // reads back as the same number.
    if (!std::isfinite(value)) return "0";
    // Seventeen significant digits identify every finite double, so the loop finds a match by then
    // at the latest. For 0.25, precision 1 prints "0.2", which reads back differently; precision 2
    // prints "0.25" and stops.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
#endif
}

// The lock spans opening to flushing, so lines from several threads using this object never mix.
// The text must hold no raw line break; `dump()` without an indent escapes those inside strings.
// Failures are silent: the line is dropped and the caller is not told.
void JsonLinesFile::append(const std::string& jsonLine) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // Something other than a file in its place (a FIFO would block the open for ever) is left be.
    if (std::filesystem::exists(path_, ec) && !std::filesystem::is_regular_file(path_, ec)) return;
    // Opened per line: every event is on disk once the call returns, and a crash loses nothing.
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << jsonLine << '\n';
    out.flush();
}

namespace {

// Keeps the variant's type in the output: the integer 5 is written as 5, the double as 5.0 and the
// string as "5" in quotes.
nlohmann::ordered_json toJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, v);
}

std::string randomHex(std::size_t digits) {
    std::random_device rd;
    std::string s;
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < digits; ++i) s += hex[rd() % 16];
    return s;
}

}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path dir) : dir_(dir), file_(dir / "events.jsonl") {}

// An event named "level_start" with level 3 becomes {"event":"level_start","params":{"level":3}};
// without parameters, "params" is an empty object. If a parameter name repeats, the last value
// wins. Text must be valid UTF-8, because `dump()` throws on anything else.
void LocalAnalytics::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) {
    {
        // Held only to read the flag; the file has its own lock, so slow disk writes don't block
        // this one.
        std::lock_guard lock(mutex_);
        if (!collecting_) return;
    }
    nlohmann::ordered_json line{{"event", name}};
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& param : params) p[param.name] = toJson(param.value);
    line["params"] = std::move(p);
    file_.append(line.dump());
}

void LocalAnalytics::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collecting_ = enabled;
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    // Each inner pair starts with a string, which is what makes the JSON library build an object
    // here and not an array of arrays.
    file_.append(nlohmann::ordered_json{{"user_property", name}, {"value", value}}.dump());
}

// The lock covers reading, making and writing the id, so two simultaneous first calls on this
// object can't produce different ids.
ServiceTask<std::string> LocalAnalytics::fetchAppInstanceId() {
    // A random id made once per installation, so it names no person or device.
    std::lock_guard lock(mutex_);
    const auto path = dir_ / "instance_id";
    std::string id;
    std::error_code ec;
    // Only a file is read: a FIFO in its place would block the read for ever.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return ServiceTask<std::string>::completed(randomHex(32));
    if (std::ifstream in(path); in) std::getline(in, id);
    // A missing file leaves `id` empty and fails the length test, so first use and damaged content
    // take the same path. Uppercase digits or a trailing carriage return also count as damaged.
    if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) {
        id = randomHex(32);
        // A torn file would hand out a second id on the next start.
        if (!writeFileAtomically(path, id + "\n")) (log_ ? *log_ : processLog()).write("analytics: could not write " + path.string());
    }
    // The id is returned even when it could not be saved; a later call that still finds no valid
    // file makes another.
    return ServiceTask<std::string>::completed(id);
}

LocalProgressAnalytics::LocalProgressAnalytics(const std::filesystem::path& dir) : file_(dir / "progress.jsonl") {}

void LocalProgressAnalytics::customEvent(const std::string& name, const std::string& value) {
    file_.append(nlohmann::ordered_json{{"event", name}, {"value", value}}.dump());
}

// Writes "fields" where the single-value overload writes "value", so a reader can tell the two
// forms apart. A repeated key keeps its last value.
void LocalProgressAnalytics::customEvent(const std::string& name, const TextFields& fields) {
    nlohmann::ordered_json f = nlohmann::ordered_json::object();
    for (const auto& [k, v] : fields) f[k] = v;
    file_.append(nlohmann::ordered_json{{"event", name}, {"fields", std::move(f)}}.dump());
}

void LocalProgressAnalytics::progressionEvent(ProgressionStatus status, const std::string& environment,
                                              const std::string& stage) {
    file_.append(nlohmann::ordered_json{{"progression", toString(status)},
                                        {"environment", environment},
                                        {"stage", stage}}
                     .dump());
}

void LocalProgressAnalytics::adEvent(AdEventType type, const std::string& location) {
    file_.append(nlohmann::ordered_json{{"ad", toString(type)}, {"location", location}}.dump());
}

namespace {

// One world's services. The mutex guards the pointers, and a null pointer means "resolve on next
// use".
struct Installed {
    std::mutex mutex;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<ProgressAnalyticsService> progress;
    std::shared_ptr<ServiceDependencies> dependencies;
};

const PerWorld<Installed> installedIn;

// The world's configured services, or the local ones over its data directory.
Installed& current(World& world) {
    Installed& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    // These two are resolved together, yet each picks its own source: a configuration with only
    // `analytics` gets the local progress service beside it.
    if (!s.analytics || !s.progress) {
        const WorldServices& given = world.services();
        std::filesystem::path dir = world.dataDir() / "analytics";
        if (given.analytics) {
            s.analytics = given.analytics;
        } else {
            // Held by its concrete type first, because `useLog` is not part of the
            // `AnalyticsService` interface.
            auto local = std::make_shared<LocalAnalytics>(dir);
            local->useLog(world.sharedLog());
            s.analytics = local;
        }
        s.progress = given.progress ? given.progress : std::make_shared<LocalProgressAnalytics>(dir);
    }
    if (!s.dependencies)
        s.dependencies = world.services().dependencies ? world.services().dependencies : std::make_shared<LocalDependencies>();
    return s;
}

}  // namespace

// The reference is backed by the world's shared pointer, which an install replaces; ask again
// after installing instead of keeping it.
AnalyticsService& analyticsService(World& world) { return *current(world).analytics; }
ProgressAnalyticsService& progressAnalyticsService(World& world) { return *current(world).progress; }
ServiceDependencies& serviceDependencies(World& world) { return *current(world).dependencies; }

void installAnalyticsServices(World& world, std::shared_ptr<AnalyticsService> analytics,
                              std::shared_ptr<ProgressAnalyticsService> progress,
                              std::shared_ptr<ServiceDependencies> dependencies) {
    Installed& s = installedIn(world);
    std::lock_guard lock(s.mutex);
    // Both or neither: given `analytics` but no `progress`, both become null and the next access
    // resolves them afresh. The next line tests `s.analytics` because the parameter may already
    // have been moved from.
    s.analytics = analytics && progress ? std::move(analytics) : nullptr;
    s.progress = s.analytics ? std::move(progress) : nullptr;
    // Independent of the pair above: leaving it out clears any installed checker, and the
    // configured or local one returns on next use.
    s.dependencies = std::move(dependencies);
}

}  // namespace fl
