/*
 * Sends the game's events to the analytics and progress services and keeps a text copy of them per
 * world, which the static lookups at the end search. Start-up runs from awake(): one instance is
 * settled, the service dependencies are checked, and only if they are available are collection and
 * push messaging started and the login event sent. Push events are queued by their service and
 * delivered when update() dispatches them. Most event methods go through logEvent, customEvent or
 * progressionEvent, which send first and then record.
 */
#include "game/analytics/Analytics_Controller.hpp"

#include <mutex>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "game/flow/levelmanager1.hpp"

namespace names = fl::analytics_names;

namespace {

// One world's record of sent events, oldest first. It only grows: nothing here removes entries.
struct Sent {
    std::mutex mutex;
    std::vector<Analytics_Controller::SentEvent> events;
};

// Keyed by world, so that worlds in one process do not see each other's events.
const fl::PerWorld<Sent> sentIn;

// `service` tells the two destinations apart: "analytics" or "progress". The same event name may
// be recorded once for each.
void record(fl::World& world, std::string service, std::string name,
            std::vector<std::pair<std::string, std::string>> params) {
    Sent& s = sentIn(world);
    std::lock_guard lock(s.mutex);
    s.events.push_back({std::move(service), std::move(name), std::move(params)});
}

// Turns a typed value into the text kept in the record: the integer 7 becomes "7", doubles go
// through the service's own number format, and strings pass unchanged.
std::string asText(const fl::AnalyticsValue& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return fl::formatAnalyticsNumber(*d);
    return std::get<std::string>(v);
}

// Level 7 becomes "level_7", the form used both for level-name parameters and for progression
// stages.
std::string levelName(int level) { return "level_" + std::to_string(level); }

fl::AnalyticsParameter param(std::string_view name, fl::AnalyticsValue value) {
    return {std::string(name), std::move(value)};
}

const char* const kEnvironment = "Ferrylogic";

}  // namespace

// The first match wins. A missing key and an empty value both give "", so callers cannot tell them
// apart.
std::string Analytics_Controller::SentEvent::param(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return "";
}

// ---- Start-up and messaging

void Analytics_Controller::awake() {
    MakeSingleton();
    // A duplicate stops here, before it could start the services and log in a second time.
    if (instance(world()).get() != this) return;
    fl::Ref<Analytics_Controller> self(this);
    // The answer may come after this component is gone, so the callback checks `self` and holds
    // the world's log by itself.
    fl::serviceDependencies(world()).checkAndFixDependencies().then([self, log = world().sharedLog()](const fl::ServiceTask<fl::DependencyStatus>& task) {
        // A check that did not complete ends start-up silently.
        if (task.state() != fl::TaskState::Completed || !self) return;
        const fl::DependencyStatus status = task.result();
        if (status == fl::DependencyStatus::Available) {
            // The order matters: collection is switched on in here, before the login event is
            // sent.
            self->InitializeServices();
            self->AnalyticsLogin();
        } else {
            log->write("Error: Could not resolve all analytics dependencies: " + std::string(fl::toString(status)));
        }
    });
}

void Analytics_Controller::MakeSingleton() {
    if (instance(world()) && instance(world()).get() != this) {
        world().destroy(&object());
        return;
    }
    // The game has a single scene, so being the instance is all that surviving it takes.
    instance(world()) = this;
}

void Analytics_Controller::InitializeServices() {
    fl::AnalyticsService& analytics = fl::analyticsService(world());
    logLine("Enabling data collection.");
    analytics.setCollectionEnabled(true);
    logLine("Set user properties.");
    analytics.setUserProperty(std::string(names::UserPropertySignUpMethod), "Google");
    analyticsInitialized = true;

    fl::PushMessagingService& push = fl::pushMessagingService(world());
    fl::Ref<Analytics_Controller> self(this);
    // Both handlers are in place before subscribe() and before update() starts dispatching, so
    // early messages find their receiver.
    push.addMessageReceived([self](const fl::PushMessage& m) {
        if (self) self->OnMessageReceived(m);
    });
    push.addTokenReceived([self](const std::string& token) {
        if (self) self->OnTokenReceived(token);
    });
    // From here on update() and resting() consult the push service; until then neither touches it.
    messagingStarted_ = true;
    // Subscribing and asking for permission run independently: each only logs its outcome, and
    // neither waits for the other or stops start-up.
    push.subscribe(topic).then([self](const fl::ServiceTask<>& task) {
        if (self) self->LogTaskCompletion(task, "SubscribeAsync");
    });
    logLine("Messaging initialized.");
    push.requestPermission().then([self](const fl::ServiceTask<>& task) {
        if (self) self->LogTaskCompletion(task, "RequestPermissionAsync");
    });
}

void Analytics_Controller::update() {
    // Push events wait in the service's queue until the main thread takes them here.
    if (messagingStarted_) fl::pushMessagingService(world()).dispatch();
}

// At rest until messaging has started, and afterwards whenever the queue is empty. A waiting
// message ends the rest so that update() can deliver it.
bool Analytics_Controller::resting() const { return !messagingStarted_ || !fl::pushMessagingService(world()).hasPending(); }

// Logs how a service task ended and returns true only for a completed one; canceled, faulted and
// still running all give false.
bool Analytics_Controller::LogTaskCompletion(const fl::ServiceTaskBase& task, const std::string& operation) {
    switch (task.state()) {
        case fl::TaskState::Canceled:
            logLine(operation + " canceled.");
            return false;
        case fl::TaskState::Faulted: {
            logLine(operation + " encounted an error.");
            // Kept in a named variable because `flat` holds plain pointers to the errors, which
            // must stay alive through the loop.
            const std::vector<fl::ServiceError> errors = task.errors();
            std::vector<const fl::ServiceError*> flat;
            fl::flattenErrors(errors, flat);
            for (const fl::ServiceError* e : flat) {
                if (e->messagingError)
                    logLine("Error." + *e->messagingError + ": " + e->message);
                else
                    logLine(e->message);
            }
            return false;
        }
        case fl::TaskState::Completed:
            logLine(operation + " completed");
            return true;
        // Nothing to report yet; falls through to the final false.
        case fl::TaskState::Running:
            break;
    }
    return false;
}

void Analytics_Controller::OnTokenReceived(const std::string& /*token*/) {
    // The token identifies this installation to the push service: it stays out of the log.
    logLine("Received Registration Token");
}

void Analytics_Controller::OnMessageReceived(const fl::PushMessage& message) {
    logLine("Received a new message");
    // Every part comes from whoever sent the message: escaped, one line each.
    auto part = [](const std::string& text) { return fl::escapeForLog(text, 2048); };
    // The notification, sender, link and data are each optional, and an absent part writes no line
    // at all.
    if (message.notification) {
        logLine("title: " + part(message.notification->title));
        logLine("body: " + part(message.notification->body));
    }
    if (!message.from.empty()) logLine("from: " + part(message.from));
    if (message.link) logLine("link: " + part(*message.link));
    // Returns before the "data:" heading, so it never stands without entries.
    if (message.data.empty()) return;
    logLine("data:");
    for (const auto& [k, v] : message.data) logLine("  " + part(k) + ": " + part(v));
}

void Analytics_Controller::ToggleTokenOnInit() {
    fl::PushMessagingService& push = fl::pushMessagingService(world());
    // Flips the current setting: the value read is inverted, stored and logged.
    const bool enabled = !push.tokenRegistrationOnInitEnabled();
    push.setTokenRegistrationOnInitEnabled(enabled);
    logLine(std::string("TokenRegistrationOnInitEnabled ") + (enabled ? "True" : "False"));
}

// Returns at once with a task that is settled later, when the fetch ends. The caller sees the same
// outcome as the fetch: canceled, failed or completed with the ID.
fl::ServiceTask<std::string> Analytics_Controller::DisplayAnalyticsInstanceId() {
    fl::ServiceTask<std::string> done;
    // The callback's copy of `done` settles the task returned below, so the copies must share one
    // state. The lambda is mutable because settling changes its copy.
    fl::analyticsService(world()).fetchAppInstanceId().then([done, log = world().sharedLog()](const fl::ServiceTask<std::string>& task) mutable {
        switch (task.state()) {
            case fl::TaskState::Canceled:
                log->write("App instance ID fetch was canceled.");
                done.cancel();
                break;
            case fl::TaskState::Faulted: {
                std::string text;
                std::vector<const fl::ServiceError*> flat;
                const auto errors = task.errors();
                fl::flattenErrors(errors, flat);
                // The messages are joined by line breaks, with none before the first: two errors
                // give two lines.
                for (const fl::ServiceError* e : flat) text += (text.empty() ? "" : "\n") + e->message;
                log->write("Encounted an errosr fetching app instance ID " + text);
                // The caller gets the original errors, not the flattened text that went to the
                // log.
                done.fail(errors);
                break;
            }
            case fl::TaskState::Completed:
                log->write("App instance ID: " + task.result());
                done.complete(task.result());
                break;
            case fl::TaskState::Running:
                break;
        }
    });
    return done;
}

// ---- Events

void Analytics_Controller::logEvent(std::string_view name, std::vector<fl::AnalyticsParameter> params) {
    std::vector<std::pair<std::string, std::string>> text;
    // The text copy is made for the record only; the service receives the typed values.
    for (const auto& p : params) text.emplace_back(p.name, asText(p.value));
    fl::analyticsService(world()).logEvent(std::string(name), params);
    record(world(), "analytics", std::string(name), std::move(text));
}

void Analytics_Controller::customEvent(const std::string& name, fl::TextFields fields) {
    // Sent before recording, because record() takes the fields by move and leaves them empty here.
    fl::progressAnalyticsService(world()).customEvent(name, fields);
    record(world(), "progress", name, std::move(fields));
}

void Analytics_Controller::progressionEvent(fl::ProgressionStatus status, const std::string& stage) {
    fl::progressAnalyticsService(world()).progressionEvent(status, kEnvironment, stage);
    // Recorded under the fixed name "progression", whatever the status. To look one up, ask for
    // that name and read "status" or "stage" from its parameters.
    record(world(), "progress", "progression",
           {{"status", std::string(fl::toString(status))}, {"environment", kEnvironment}, {"stage", stage}});
}

void Analytics_Controller::AnalyticsLogin() {
    logLine("Logging a login event.");
    logEvent(names::EventLogin);
}

void Analytics_Controller::AnalyticsLevelStarted(int level) {
    // Its only caller is the level manager; without one the total reads 0 rather than crash.
    const int total = levelmanager1::instance(world()) ? levelmanager1::instance(world())->totalLevels : 0;
    logLine("Logging a level started event ." + std::to_string(level) + " total level " + std::to_string(total));
    // A start is sent three ways. For level 3 these are a level-start event with 3 and "level_3",
    // the progress event "levelStarted" with "3", and a progression with status Started and stage
    // "level_3".
    logEvent(names::EventLevelStart,
             {param(names::ParameterLevel, std::int64_t{level}), param(names::ParameterLevelName, levelName(level))});
    customEvent("levelStarted", {{"level", std::to_string(level)}});
    progressionEvent(fl::ProgressionStatus::Started, levelName(level));
}

// Reports a completed level in four events: the general level-up, one whose name carries the level
// number, a progress event and a progression.
void Analytics_Controller::AnalyticsLevelUp(int level, int movesUsed) {
    logEvent(names::EventLevelUp,
             {param(names::ParameterLevel, std::int64_t{level}), param(names::ParameterLevelName, levelName(level))});
    std::vector<fl::AnalyticsParameter> perLevel{param("level", std::int64_t{level}),
                                                 param(names::ParameterLevelName, levelName(level)),
                                                 param("moves_Used", std::int64_t{movesUsed})};
    // The number becomes part of the event name: for level 12 the general name is followed by
    // "_12", so each level can be counted as an event of its own.
    const std::string perLevelName = std::string(names::EventLevelUp) + "_" + std::to_string(level);
    logLine("EventLevelUp " + perLevelName);
    logLine("Total Completed :" + std::to_string(world().settings().getInt("maxunlockedlevel", 0)));
    logEvent(perLevelName, std::move(perLevel));
    // totalLevelsPlayed is the stored "maxunlockedlevel" setting, or 0 when nothing is stored. It
    // is read at this moment, so it depends on whether the caller has already updated it.
    customEvent("level_Completed", {{"level", std::to_string(level)},
                                    {"moves_Used", std::to_string(movesUsed)},
                                    {"totalLevelsPlayed", std::to_string(world().settings().getInt("maxunlockedlevel", 0))}});
    progressionEvent(fl::ProgressionStatus::Completed, levelName(level));
}

void Analytics_Controller::AnalyticsHintUsed(int level) {
    logLine("hint taken Event");
    // The two services know this event by different names, "hint_taken" and "Hint_Used"; a lookup
    // in the record must use the right one.
    logEvent("hint_taken", {param(names::ParameterLevel, std::int64_t{level})});
    customEvent("Hint_Used", {{"level", std::to_string(level)}});
}

void Analytics_Controller::AnalyticsLanguageChange(std::string language) {
    // Goes to the analytics service only, with no progress event beside it.
    logEvent("language_change", {param("language", std::move(language))});
}

void Analytics_Controller::AnalyticsSkipLevel(int level) {
    logLine("Skip Level Event");
    // Here too the names differ: "level_skip" for analytics and "level_skipped" for progress.
    logEvent("level_skip", {param(names::ParameterLevel, std::int64_t{level})});
    customEvent("level_skipped", {{"level", std::to_string(level)}});
}

void Analytics_Controller::AnalyticsRewardClaimed(int rewardCount) {
    logLine("Reward Claimed Event");
    logEvent("reward_claimed", {param("rewarded_count", std::int64_t{rewardCount})});
}

void Analytics_Controller::AnalyticsRewardedNotLoaded(int level) {
    logLine("Logging a Rewarded Ad Not Loaded event.");
    logEvent("rewarded_not_loaded",
             {param(names::ParameterLevel, std::int64_t{level}), param(names::ParameterLevelName, levelName(level))});
}

void Analytics_Controller::AnalyticsItemBuy(std::string id) {
    logEvent(names::EventPurchase, {param("item_id", std::move(id))});
}

void Analytics_Controller::LevelButtonClicked() {
    logLine("Level Button Event");
    // The literal 1.0 makes this a double, so it is recorded through the number format and not as
    // an integer.
    logEvent("Level_Button_Clicked", {param("clicked", 1.0)});
    // Uses the service's text form, which the customEvent() method here does not cover, so the
    // record is written by hand below.
    fl::progressAnalyticsService(world()).customEvent("Level_Button_Clicked", std::string("clicked"));
    // The same name is now recorded twice, and lastSent() finds this later entry. Its parameter is
    // "value"; asking it for "clicked" gives "".
    record(world(), "progress", "Level_Button_Clicked", {{"value", "clicked"}});
}

void Analytics_Controller::AnalyticsProgress() {
    logLine("Logging a progress event.");
    // The value is single precision on purpose: the service receives it widened.
    logEvent("progress", {param("percent", static_cast<double>(0.4f))});
}

void Analytics_Controller::AnalyticsScore() {
    logLine("Logging a post-score event.");
    // The score is a constant, not taken from the game.
    logEvent(names::EventPostScore, {param(names::ParameterScore, std::int64_t{42})});
}

void Analytics_Controller::AnalyticsGroupJoin() {
    logLine("Logging a group join event.");
    logEvent(names::EventJoinGroup, {param(names::ParameterGroupId, std::string("spoon_welders"))});
}

void Analytics_Controller::AnalycticsNotificationData(std::string time) {
    logLine("Logging when user came to game byu clicking on notification");
    logEvent("NotificationData", {param("notificationData", std::move(time))});
}

const std::vector<Analytics_Controller::SentEvent>& Analytics_Controller::sent(fl::World& world) {
    // A reference to the live list, not a copy: it goes on growing as further events are sent.
    return sentIn(world).events;
}

bool Analytics_Controller::wasSent(fl::World& world, const std::string& name) {
    return lastSent(world, name) != nullptr;
}

// Searches from the newest entry back, across both services, and returns null when the name was
// never sent. The pointer leads into the list, so use it before another event is recorded: growth
// may move the entries.
const Analytics_Controller::SentEvent* Analytics_Controller::lastSent(fl::World& world, const std::string& name) {
    Sent& s = sentIn(world);
    std::lock_guard lock(s.mutex);
    for (auto it = s.events.rbegin(); it != s.events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

std::string Analytics_Controller::lastParam(fl::World& world, const std::string& name, const std::string& key) {
    const SentEvent* e = lastSent(world, name);
    // An event never sent and a parameter it does not carry both give an empty string; wasSent()
    // tells the two apart.
    return e ? e->param(key) : std::string();
}

FL_REGISTER(Analytics_Controller, "", [](auto& t) {
    // Pairs with update(): the component may be left alone while no push event is waiting.
    t.restsWhen(&Analytics_Controller::resting);
    t.op("AnalyticsLogin", &Analytics_Controller::AnalyticsLogin);
    t.op("AnalyticsLevelStarted", &Analytics_Controller::AnalyticsLevelStarted);
    t.op("AnalyticsHintUsed", &Analytics_Controller::AnalyticsHintUsed);
    t.op("AnalyticsLanguageChange", &Analytics_Controller::AnalyticsLanguageChange);
    t.op("AnalyticsSkipLevel", &Analytics_Controller::AnalyticsSkipLevel);
    t.op("AnalyticsRewardClaimed", &Analytics_Controller::AnalyticsRewardClaimed);
    t.op("AnalyticsRewardedNotLoaded", &Analytics_Controller::AnalyticsRewardedNotLoaded);
    t.op("AnalyticsItemBuy", &Analytics_Controller::AnalyticsItemBuy);
    t.op("LevelButtonClicked", &Analytics_Controller::LevelButtonClicked);
    t.op("AnalyticsProgress", &Analytics_Controller::AnalyticsProgress);
    t.op("AnalyticsScore", &Analytics_Controller::AnalyticsScore);
    t.op("AnalyticsGroupJoin", &Analytics_Controller::AnalyticsGroupJoin);
    t.op("AnalycticsNotificationData", &Analytics_Controller::AnalycticsNotificationData);
    t.op("ToggleTokenOnInit", &Analytics_Controller::ToggleTokenOnInit);
});
