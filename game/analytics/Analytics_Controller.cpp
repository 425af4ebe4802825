#include "game/analytics/Analytics_Controller.hpp"

#include "engine/core/log.hpp"
#include "engine/core/statics.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"

namespace {
std::vector<Analytics_Controller::SentEvent>& sentEvents() {
    static std::vector<Analytics_Controller::SentEvent> s;
    static const int reset = fl::addStaticReset([] { s.clear(); });
    (void)reset;
    return s;
}
}  // namespace

void Analytics_Controller::awake() {
    if (instance && instance.get() != this) {
        fl::world().destroy(&object());
        return;
    }
    instance = this;
}

void Analytics_Controller::send(const std::string& service, const std::string& name,
                                std::vector<std::pair<std::string, std::string>> params) {
    std::string line = "analytics " + service + ": " + name;
    for (auto& [k, v] : params) line += " " + k + "=" + v;
    fl::logLine(line);
    sentEvents().push_back({service, name, std::move(params)});
}

void Analytics_Controller::AnalyticsLevelStarted(int level) {
    send("events", "level_start", {{"level", std::to_string(level)}});
}
void Analytics_Controller::AnalyticsLevelUp(int level, int movesUsed) {
    send("events", "level_up", {{"level", std::to_string(level)}, {"moves", std::to_string(movesUsed)}});
}
void Analytics_Controller::AnalyticsHintUsed(int level) {
    send("events", "hint_used", {{"level", std::to_string(level)}});
}
void Analytics_Controller::AnalyticsLanguageChange(std::string language) {
    send("events", "language_change", {{"language", language}});
}

const std::vector<Analytics_Controller::SentEvent>& Analytics_Controller::sent() { return sentEvents(); }

bool Analytics_Controller::wasSent(const std::string& name) {
    for (auto& e : sentEvents())
        if (e.name == name) return true;
    return false;
}

FL_REGISTER(Analytics_Controller, "", [](auto& t) {});
