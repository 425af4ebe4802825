#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/analytics_task.hpp"

namespace fl {

class Log;

class World;

// ---- Event analytics: named events with typed parameters, user properties, an app id.

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

// The service's own names for common events, parameters and user properties.
namespace analytics_names {
inline constexpr std::string_view EventLogin = "login";
inline constexpr std::string_view EventLevelStart = "level_start";
inline constexpr std::string_view EventLevelUp = "level_up";
inline constexpr std::string_view EventPurchase = "purchase";
inline constexpr std::string_view EventPostScore = "post_score";
inline constexpr std::string_view EventJoinGroup = "join_group";
inline constexpr std::string_view ParameterLevel = "level";
inline constexpr std::string_view ParameterLevelName = "level_name";
inline constexpr std::string_view ParameterScore = "score";
inline constexpr std::string_view ParameterGroupId = "group_id";
inline constexpr std::string_view UserPropertySignUpMethod = "sign_up_method";
}  // namespace analytics_names

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) = 0;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual ServiceTask<std::string> fetchAppInstanceId() = 0;
};

// ---- Progress analytics: custom events with text values, progression and ad events.

enum class ProgressionStatus { Started, Completed };
enum class AdEventType { Interstitial, Reward };
std::string_view toString(ProgressionStatus status);
std::string_view toString(AdEventType type);

using TextFields = std::vector<std::pair<std::string, std::string>>;

class ProgressAnalyticsService {
public:
    virtual ~ProgressAnalyticsService() = default;
    virtual void customEvent(const std::string& name, const std::string& value) = 0;
    virtual void customEvent(const std::string& name, const TextFields& fields) = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& environment,
                                  const std::string& stage) = 0;
    virtual void adEvent(AdEventType type, const std::string& location) = 0;
};

// ---- Start-up check of the services' platform dependencies.

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
};
std::string_view toString(DependencyStatus status);

class ServiceDependencies {
public:
    virtual ~ServiceDependencies() = default;
    virtual ServiceTask<DependencyStatus> checkAndFixDependencies() = 0;
};

// ---- The local implementations the game ships: one JSON line per call, appended and flushed
// to a file per service in the data directory. Only what the game passes is written: no
// device, account or location data.

class JsonLinesFile {
public:
    explicit JsonLinesFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }
    void append(const std::string& jsonLine);

private:
    std::filesystem::path path_;
    std::mutex mutex_;
};

class LocalAnalytics : public AnalyticsService {
public:
    // Writes <dir>/events.jsonl; the app-instance id is kept in <dir>/instance_id.
    explicit LocalAnalytics(std::filesystem::path dir);
    void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) override;
    void setCollectionEnabled(bool enabled) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    ServiceTask<std::string> fetchAppInstanceId() override;
    // Where its complaints go; the process log until a world hands it its own.
    void useLog(std::shared_ptr<Log> log) { log_ = std::move(log); }

private:
    std::shared_ptr<Log> log_;
    std::filesystem::path dir_;
    JsonLinesFile file_;
    std::mutex mutex_;
    bool collecting_ = true;
};

class LocalProgressAnalytics : public ProgressAnalyticsService {
public:
    // Writes <dir>/progress.jsonl.
    explicit LocalProgressAnalytics(const std::filesystem::path& dir);
    void customEvent(const std::string& name, const std::string& value) override;
    void customEvent(const std::string& name, const TextFields& fields) override;
    void progressionEvent(ProgressionStatus status, const std::string& environment,
                          const std::string& stage) override;
    void adEvent(AdEventType type, const std::string& location) override;

private:
    JsonLinesFile file_;
};

// Nothing to install on desktop: always available, at once.
class LocalDependencies : public ServiceDependencies {
public:
    ServiceTask<DependencyStatus> checkAndFixDependencies() override {
        return ServiceTask<DependencyStatus>::completed(DependencyStatus::Available);
    }
};

// ---- The services a world's game reaches: those of its configuration, else the local ones
// writing to <data dir>/analytics of that world. Installing replaces them in that world only
// (tests install recording doubles after creating their world); installing none puts the
// configured or local ones back. A new world starts from its configuration again.
AnalyticsService& analyticsService(World& world);
ProgressAnalyticsService& progressAnalyticsService(World& world);
ServiceDependencies& serviceDependencies(World& world);
void installAnalyticsServices(World& world, std::shared_ptr<AnalyticsService> analytics,
                              std::shared_ptr<ProgressAnalyticsService> progress,
                              std::shared_ptr<ServiceDependencies> dependencies = nullptr);

// Shortest text that reads back as the same double ("0.4000000059604645").
std::string formatAnalyticsNumber(double value);

}  // namespace fl
