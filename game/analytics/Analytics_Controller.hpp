#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"

// Reports play progress to the analytics services.
class Analytics_Controller : public fl::Component {
public:
    static inline fl::Ref<Analytics_Controller> instance;

    struct SentEvent {
        std::string service;
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
    };

    void awake() override;
    void AnalyticsLevelStarted(int level);
    void AnalyticsLevelUp(int level, int movesUsed);
    void AnalyticsHintUsed(int level);
    void AnalyticsLanguageChange(std::string language);

    // Every event sent in this run, for tests and the script driver.
    static const std::vector<SentEvent>& sent();
    static bool wasSent(const std::string& name);

protected:
    void send(const std::string& service, const std::string& name,
              std::vector<std::pair<std::string, std::string>> params);
};
