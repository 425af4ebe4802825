#pragma once
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/push.hpp"

// Reports play progress to the two analytics services, brings the services up when the game
// starts and logs the push messages it receives.
class Analytics_Controller : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<Analytics_Controller>> instance;

    // Written once start-up has enabled collection; nothing waits for it.
    std::atomic<bool> analyticsInitialized{false};

    // What the component handed to either service, in order (values as text), for tests and
    // the script driver. `service` is "analytics" or "progress".
    struct SentEvent {
        std::string service;
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
        // The value of the first parameter so named, or "" when there is none.
        std::string param(const std::string& key) const;
    };

    void awake() override;
    void update() override;
    bool resting() const;

    // Start-up and messaging.
    void MakeSingleton();
    void InitializeServices();
    bool LogTaskCompletion(const fl::ServiceTaskBase& task, const std::string& operation);
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const fl::PushMessage& message);
    void ToggleTokenOnInit();
    fl::ServiceTask<std::string> DisplayAnalyticsInstanceId();

    // Events.
    void AnalyticsLogin();
    void AnalyticsLevelStarted(int level);
    void AnalyticsLevelUp(int level, int movesUsed);
    void AnalyticsHintUsed(int level);
    void AnalyticsLanguageChange(std::string language);
    void AnalyticsSkipLevel(int level);
    void AnalyticsRewardClaimed(int rewardCount);
    void AnalyticsRewardedNotLoaded(int level);
    void AnalyticsItemBuy(std::string id);
    void LevelButtonClicked();
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void AnalycticsNotificationData(std::string time);

    static const std::vector<SentEvent>& sent();
    static bool wasSent(const std::string& name);
    // The last event so named, or null.
    static const SentEvent* lastSent(const std::string& name);
    // Parameter `key` of the last event so named, or "" when there is none.
    static std::string lastParam(const std::string& name, const std::string& key);

private:
    void logEvent(std::string_view name, std::vector<fl::AnalyticsParameter> params = {});
    void customEvent(const std::string& name, fl::TextFields fields);
    void progressionEvent(fl::ProgressionStatus status, const std::string& stage);

    std::string topic = "TestTopic";
    bool messagingStarted_ = false;  // main thread only
};
