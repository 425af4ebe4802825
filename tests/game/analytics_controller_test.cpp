/*
 * Checks what the analytics controller sends for the game's events and how it starts its services,
 * with recorders in place of the real ones. AnalyticsEvents installs the recorders into the
 * running game and compares events, parameters, progress calls and log lines with what was
 * expected. ServiceStartup also puts a fresh controller in place of the scene's, so that the
 * dependency check, data collection, messaging and login run on the recorders. The recorders'
 * tasks stay open until a test completes, cancels or fails them, which lets it look at the state
 * before and after an outcome. One test goes back to the local services and follows a message in
 * from the inbox directory and events out to their files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/push.hpp"
#include "engine/store/settings.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using Params = std::vector<AnalyticsParameter>;

// Stores what it is given in the order of the calls and filters nothing, so an unexpected extra
// event fails the size checks.
struct RecordingAnalytics : AnalyticsService {
    struct Event {
        std::string name;
        Params params;
    };
    std::vector<Event> events;
    std::vector<bool> collection;
    std::vector<std::pair<std::string, std::string>> properties;
    // Handed out as a copy that shares its state: settling this one also settles the task the
    // controller already holds. Assigning {} starts a new, open task for the next fetch.
    ServiceTask<std::string> idTask;  // settled by the test
    void logEvent(const std::string& name, const Params& params) override { events.push_back({name, params}); }
    void setCollectionEnabled(bool enabled) override { collection.push_back(enabled); }
    void setUserProperty(const std::string& name, const std::string& value) override {
        properties.emplace_back(name, value);
    }
    ServiceTask<std::string> fetchAppInstanceId() override { return idTask; }
};

struct RecordingProgress : ProgressAnalyticsService {
    // Every call as one line of text, so a whole sequence compares at once.
    std::vector<std::string> calls;
    void customEvent(const std::string& name, const std::string& value) override {
        // A single value stands bare after the name, while the other overload writes key=value
        // pairs, so the text also shows which of the two was called.
        calls.push_back("custom " + name + " " + value);
    }
    void customEvent(const std::string& name, const TextFields& fields) override {
        std::string s = "custom " + name;
        // Follows the container's order, as in "custom level_Completed level=1 moves_Used=5
        // totalLevelsPlayed=2". A change in the order of the fields therefore fails a comparison
        // as well.
        for (auto& [k, v] : fields) s += " " + k + "=" + v;
        calls.push_back(s);
    }
    void progressionEvent(ProgressionStatus status, const std::string& env, const std::string& stage) override {
        calls.push_back("progression " + std::string(toString(status)) + " " + env + " " + stage);
    }
    void adEvent(AdEventType type, const std::string& location) override {
        calls.push_back("ad " + std::string(toString(type)) + " " + location);
    }
};

// Keeps the handlers instead of calling them. A test plays the sender by calling onMessage or
// onToken itself, which is why dispatch() has nothing to do.
struct RecordingPush : PushMessagingService {
    std::vector<MessageHandler> onMessage;
    std::vector<TokenHandler> onToken;
    std::vector<std::string> topics;
    int permissionRequests = 0;
    bool autoToken = true;
    // Left open until a test settles them, so subscribing and asking for permission can end in
    // either order.
    ServiceTask<> subscribeTask, permissionTask;
    void addMessageReceived(MessageHandler h) override { onMessage.push_back(std::move(h)); }
    void addTokenReceived(TokenHandler h) override { onToken.push_back(std::move(h)); }
    ServiceTask<> subscribe(const std::string& topic) override {
        topics.push_back(topic);
        return subscribeTask;
    }
    ServiceTask<> requestPermission() override {
        ++permissionRequests;
        return permissionTask;
    }
    bool tokenRegistrationOnInitEnabled() const override { return autoToken; }
    void setTokenRegistrationOnInitEnabled(bool enabled) override { autoToken = enabled; }
    void dispatch() override {}
};

// Start-up waits on this task, so a test decides when the check ends and with what: a status, or a
// failure that carries none.
struct FixedDependencies : ServiceDependencies {
    ServiceTask<DependencyStatus> task;
    ServiceTask<DependencyStatus> checkAndFixDependencies() override { return task; }
};

// The real game, with recording services installed once it has started.
struct AnalyticsEvents : GameFixture {
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingProgress> progress = std::make_shared<RecordingProgress>();
    // The recorders go in after the game has started. What the first controller sent during its
    // own start, such as the login, is not in them, and the tests count from zero.
    void SetUp() override {
        GameFixture::SetUp();
        installAnalyticsServices(world(), analytics, progress);
    }
    Analytics_Controller& controller() { return *Analytics_Controller::instance(world()); }
};

TEST_F(AnalyticsEvents, LevelCompletedSendsBothLevelUpEventsTheMapAndTheProgression) {
    // The stored level is where totalLevelsPlayed comes from, here 2. The next test leaves it
    // unset and gets 0.
    world().settings().setInt("maxunlockedlevel", 2);
    controller().AnalyticsLevelUp(1, 5);

    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, analytics_names::EventLevelUp);
    ASSERT_EQ(analytics->events[0].params.size(), 2u);
    EXPECT_EQ(analytics->events[0].params[0].name, analytics_names::ParameterLevel);
    // The value's type is compared along with the number: a level sent as a double or as text
    // would not equal this 64-bit integer.
    EXPECT_EQ(analytics->events[0].params[0].value, AnalyticsValue(std::int64_t{1}));
    EXPECT_EQ(analytics->events[0].params[1].name, analytics_names::ParameterLevelName);
    EXPECT_EQ(analytics->events[0].params[1].value, AnalyticsValue(std::string("level_1")));

    // One completion sends two events. The first has a fixed name with level and level name; the
    // second carries the level in its name, level_up_1 here, and adds the moves.
    EXPECT_EQ(analytics->events[1].name, std::string(analytics_names::EventLevelUp) + "_1");
    ASSERT_EQ(analytics->events[1].params.size(), 3u);
    EXPECT_EQ(analytics->events[1].params[0].name, "level");
    EXPECT_EQ(analytics->events[1].params[1].value, AnalyticsValue(std::string("level_1")));
    EXPECT_EQ(analytics->events[1].params[2].name, "moves_Used");
    EXPECT_EQ(analytics->events[1].params[2].value, AnalyticsValue(std::int64_t{5}));

    EXPECT_EQ(progress->calls, (std::vector<std::string>{
                                   "custom level_Completed level=1 moves_Used=5 totalLevelsPlayed=2",
                                   "progression Complete Ferrylogic level_1"}));
    EXPECT_TRUE(log().contains("Total Completed :2"));
}

TEST_F(AnalyticsEvents, AbsentProgressCountsAsZeroLevelsPlayed) {
    controller().AnalyticsLevelUp(12, 3);
    // Uses at(), which throws when the event is missing and so fails this test instead of reading
    // past the end.
    EXPECT_EQ(analytics->events.at(1).name, "level_up_12");
    EXPECT_EQ(progress->calls.at(0), "custom level_Completed level=12 moves_Used=3 totalLevelsPlayed=0");
}

TEST_F(AnalyticsEvents, EachLevelStartIsReportedWithTheStageItsCompletionWillCarry) {
    // Sets a known total, because the log line checked below quotes it.
    levelmanager1::instance(world())->totalLevels = 40;
    controller().AnalyticsLevelStarted(7);
    controller().AnalyticsLevelStarted(7);  // a replay reports again
    EXPECT_TRUE(log().contains("Logging a level started event .7 total level 40"));
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, analytics_names::EventLevelStart);
    EXPECT_EQ(analytics->events[0].params.at(0).value, AnalyticsValue(std::int64_t{7}));
    EXPECT_EQ(analytics->events[0].params.at(1).value, AnalyticsValue(std::string("level_7")));
    controller().AnalyticsLevelUp(7, 9);
    // Start and completion have to name the same stage, level_7, or the two could not be matched.
    // The replay adds its own pair of start lines, so nothing is held back as a repeat.
    EXPECT_EQ(progress->calls, (std::vector<std::string>{
                                   "custom levelStarted level=7", "progression Start Ferrylogic level_7",
                                   "custom levelStarted level=7", "progression Start Ferrylogic level_7",
                                   "custom level_Completed level=7 moves_Used=9 totalLevelsPlayed=0",
                                   "progression Complete Ferrylogic level_7"}));
}

TEST_F(AnalyticsEvents, EachSingleEventOperationSendsItsNameParametersAndLogLine) {
    // One row describes one operation completely. The progress calls are compared as a whole list,
    // so an empty list means that the operation must send nothing to that service.
    struct Case {
        std::function<void(Analytics_Controller&)> call;
        std::string log;  // "" when the operation logs nothing
        std::string event;
        Params params;
        std::vector<std::string> progressCalls;
    };
    const auto level = std::string(analytics_names::ParameterLevel);
    const auto levelName = std::string(analytics_names::ParameterLevelName);
    const std::vector<Case> cases = {
        {[](auto& c) { c.AnalyticsHintUsed(3); }, "hint taken Event", "hint_taken", {{level, std::int64_t{3}}},
         {"custom Hint_Used level=3"}},
        {[](auto& c) { c.AnalyticsLanguageChange("Hindi"); }, "", "language_change", {{"language", std::string("Hindi")}}, {}},
        {[](auto& c) { c.AnalyticsSkipLevel(4); }, "Skip Level Event", "level_skip", {{level, std::int64_t{4}}},
         {"custom level_skipped level=4"}},
        {[](auto& c) { c.AnalyticsRewardClaimed(2); }, "Reward Claimed Event", "reward_claimed",
         {{"rewarded_count", std::int64_t{2}}}, {}},
        {[](auto& c) { c.AnalyticsRewardedNotLoaded(5); }, "Logging a Rewarded Ad Not Loaded event.",
         "rewarded_not_loaded", {{level, std::int64_t{5}}, {levelName, std::string("level_5")}}, {}},
        {[](auto& c) { c.AnalyticsItemBuy("hat_2"); }, "", std::string(analytics_names::EventPurchase),
         {{"item_id", std::string("hat_2")}}, {}},
        {[](auto& c) { c.LevelButtonClicked(); }, "Level Button Event", "Level_Button_Clicked", {{"clicked", 1.0}},
         {"custom Level_Button_Clicked clicked"}},
        {[](auto& c) { c.AnalyticsProgress(); }, "Logging a progress event.", "progress",
         {{"percent", 0.4000000059604645}}, {}},
        {[](auto& c) { c.AnalyticsScore(); }, "Logging a post-score event.", std::string(analytics_names::EventPostScore),
         {{std::string(analytics_names::ParameterScore), std::int64_t{42}}}, {}},
        {[](auto& c) { c.AnalyticsGroupJoin(); }, "Logging a group join event.",
         std::string(analytics_names::EventJoinGroup),
         {{std::string(analytics_names::ParameterGroupId), std::string("spoon_welders")}}, {}},
        {[](auto& c) { c.AnalycticsNotificationData("09:30"); },
         "Logging when user came to game byu clicking on notification", "NotificationData",
         {{"notificationData", std::string("09:30")}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Emptied for each row, so the single event expected below can only come from this row's
        // call.
        analytics->events.clear();
        progress->calls.clear();
        // Also the index of the first line the call will write, which is how the check below knows
        // that the line was logged first.
        const std::size_t before = log().lines().size();
        c.call(controller());
        ASSERT_EQ(analytics->events.size(), 1u);
        EXPECT_EQ(analytics->events[0].name, c.event);
        // The sizes have to agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(analytics->events[0].params.size(), c.params.size());
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(analytics->events[0].params[i].name, c.params[i].name);
            EXPECT_EQ(analytics->events[0].params[i].value, c.params[i].value);
        }
        EXPECT_EQ(progress->calls, c.progressCalls);
        if (!c.log.empty()) {
            ASSERT_GT(log().lines().size(), before);
            EXPECT_EQ(log().lines()[before], c.log) << "logged first";
        }
        // This lookup does not go through the recorder, which has no way to answer it, so it works
        // whichever services are installed.
        EXPECT_TRUE(Analytics_Controller::wasSent(world(), c.event));
    }
    // The progress value is the widened single-precision 0.4, not the double 0.4.
    controller().AnalyticsProgress();
    // Single precision cannot hold 0.4 exactly. Widened to double it becomes 0.4000000059604645,
    // and the text form keeps enough digits to show that.
    EXPECT_NE(std::get<double>(analytics->events.back().params[0].value), 0.4);
    EXPECT_EQ(Analytics_Controller::lastParam(world(), "progress", "percent"), "0.4000000059604645");
}

TEST_F(AnalyticsEvents, LoadingALevelReportsItsStartThroughTheComponent) {
    // The test does not call the controller itself: the report has to come out of loading the
    // level.
    levelmanager1::instance(world())->LevelLoader(2);
    frames(2);
    EXPECT_EQ(progress->calls.at(0), "custom levelStarted level=2");
    EXPECT_TRUE(Analytics_Controller::wasSent(world(), "levelStarted"));
    // Calls to the progress service can be looked up too; a progression step is found under the
    // name "progression", with its stage as a parameter.
    EXPECT_EQ(Analytics_Controller::lastParam(world(), "progression", "stage"), "level_2");
}

// The game with a second controller that woke after the recording services were installed.
struct ServiceStartup : GameFixture {
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingProgress> progress = std::make_shared<RecordingProgress>();
    std::shared_ptr<RecordingPush> push = std::make_shared<RecordingPush>();
    std::shared_ptr<FixedDependencies> deps = std::make_shared<FixedDependencies>();
    // Belongs to the world's object that carries it, so it is valid only as long as that object
    // lives.
    Analytics_Controller* started = nullptr;

    // Replaces the scene's controller by a fresh one that starts on the recording services.
    void startController() {
        // The services have to be in place before the component is added, because the new
        // controller takes them up as it wakes.
        installAnalyticsServices(world(), analytics, progress, deps);
        installPushMessagingService(world(), push);
        // Clears the registered instance first. With the old one still registered, the new
        // controller would take itself for a second copy and remove its own object, as
        // ASecondControllerRemovesItsOwnObject shows.
        Analytics_Controller::instance(world()) = {};
        started = world().createObject("Analytics").addComponent<Analytics_Controller>();
        // Inside a helper this ends the helper and not the test, but the failure is still
        // recorded.
        ASSERT_EQ(Analytics_Controller::instance(world()).get(), started);
    }
    // Returns a copy, so the result does not change while the log grows. `from` has to be a size
    // taken earlier from the same log, since anything larger would start beyond the end.
    std::vector<std::string> linesSince(std::size_t from) {
        auto& l = log().lines();
        return {l.begin() + static_cast<std::ptrdiff_t>(from), l.end()};
    }
};

TEST_F(ServiceStartup, AvailableServicesAreStartedInOrderAndTheLoginIsSent) {
    const std::size_t from = log().lines().size();
    startController();
    EXPECT_TRUE(analytics->events.empty()) << "nothing before the check completes";
    // The controller's continuation runs inside this call, so the results can be checked right
    // away without stepping a frame.
    deps->task.complete(DependencyStatus::Available);

    // Comparing the complete list fixes the order of the steps and also rules out extra lines in
    // between.
    EXPECT_EQ(linesSince(from), (std::vector<std::string>{"Enabling data collection.", "Set user properties.",
                                                          "Messaging initialized.", "Logging a login event."}));
    EXPECT_EQ(analytics->collection, std::vector<bool>{true});
    ASSERT_EQ(analytics->properties.size(), 1u);
    EXPECT_EQ(analytics->properties[0].first, analytics_names::UserPropertySignUpMethod);
    EXPECT_EQ(analytics->properties[0].second, "Google");
    EXPECT_TRUE(started->analyticsInitialized);
    EXPECT_EQ(push->topics, std::vector<std::string>{"TestTopic"});
    EXPECT_EQ(push->permissionRequests, 1);
    EXPECT_EQ(push->onMessage.size(), 1u);
    EXPECT_EQ(push->onToken.size(), 1u);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, analytics_names::EventLogin);
    EXPECT_TRUE(analytics->events[0].params.empty());

    // The two requests settle on their own, in any order; each outcome is only logged.
    push->permissionTask.complete({});
    EXPECT_EQ(log().lines().back(), "RequestPermissionAsync completed");
    push->subscribeTask.cancel();
    EXPECT_EQ(log().lines().back(), "SubscribeAsync canceled.");
}

TEST_F(ServiceStartup, MissingDependenciesStopStartUpButLevelEventsStillGoOut) {
    startController();
    deps->task.complete(DependencyStatus::UnavailableMissing);
    EXPECT_EQ(log().lines().back(), "Error: Could not resolve all analytics dependencies: UnavailableMissing");
    EXPECT_FALSE(started->analyticsInitialized);
    EXPECT_TRUE(push->onMessage.empty());
    EXPECT_TRUE(push->topics.empty());
    EXPECT_TRUE(analytics->events.empty()) << "no login";
    // Level events do not depend on analyticsInitialized. One analytics event and two progress
    // calls, the custom one and the progression, go out although start-up stopped at the check.
    started->AnalyticsLevelStarted(3);
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(progress->calls.size(), 2u);
}

TEST_F(ServiceStartup, AFailedCheckEndsSilently) {
    startController();
    const std::size_t from = log().lines().size();
    // A failed check differs from one that completes with a bad status: it has no status to name,
    // so no error line is written, and start-up simply goes no further.
    deps->task.fail({{"no platform", std::nullopt, {}}});
    EXPECT_TRUE(linesSince(from).empty());
    EXPECT_FALSE(started->analyticsInitialized);
    EXPECT_TRUE(push->onMessage.empty());
}

TEST_F(ServiceStartup, ASecondControllerRemovesItsOwnObject) {
    Analytics_Controller* first = Analytics_Controller::instance(world()).get();
    Object& second = world().createObject("Analytics2");
    second.addComponent<Analytics_Controller>();
    // The removal takes effect within this frame and covers the whole object, so `second` must not
    // be used afterwards.
    frames(1);
    EXPECT_EQ(world().find("Analytics2"), nullptr);
    EXPECT_EQ(Analytics_Controller::instance(world()).get(), first);
}

TEST_F(ServiceStartup, TaskOutcomesAreLoggedWithEveryErrorFlattened) {
    startController();
    // One task for each state a task can be in; `running` is deliberately left unsettled.
    ServiceTask<> done, canceled, failed, running;
    done.complete({});
    canceled.cancel();
    // An error has a text, an optional code and inner errors. Flattening keeps the innermost ones,
    // so "group" and "inner" do not appear in the log. An error with a code gives
    // "Error.Unavailable: no network"; one without gives its bare text, as "plain failure" does.
    failed.fail({{"group", std::nullopt,
                  {{"topic refused", std::string("InvalidTopicName"), {}},
                   {"inner", std::nullopt, {{"no network", std::string("Unavailable"), {}}}}}},
                 {"plain failure", std::nullopt, {}}});
    struct Case {
        const ServiceTask<>* task;
        bool result;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {&done, true, {"SubscribeAsync completed"}},
        {&canceled, false, {"SubscribeAsync canceled."}},
        {&failed, false,
         {"SubscribeAsync encounted an error.", "Error.InvalidTopicName: topic refused", "Error.Unavailable: no network",
          "plain failure"}},
        {&running, false, {}},
    };
    for (const Case& c : cases) {
        const std::size_t from = log().lines().size();
        // Returns true only for the completed task. For the running one it neither waits nor logs
        // and returns false, so false alone does not mean that the task has failed.
        EXPECT_EQ(started->LogTaskCompletion(*c.task, "SubscribeAsync"), c.result);
        EXPECT_EQ(linesSince(from), c.lines);
    }
}

TEST_F(ServiceStartup, MessagesAndTokensAreOnlyLogged) {
    startController();
    // The handlers are registered only once the check has passed; without this, onMessage would be
    // empty and at(0) below would throw.
    deps->task.complete(DependencyStatus::Available);
    struct Case {
        PushMessage message;
        std::vector<std::string> lines;
    };
    // A part that is missing from a message gets no line, so an empty message gives just the first
    // one. Data keeps the sender's order, b before a. Control characters come out as visible text,
    // a line feed as \n and the byte 0x1b as \x1b, so the number of lines depends on the parts
    // present and not on their contents.
    const std::vector<Case> cases = {
        {{std::nullopt, "", std::nullopt, {{"a", "1"}}}, {"Received a new message", "data:", "  a: 1"}},
        {{PushNotification{"Hello", "New levels"}, "ops", std::string("https://example.org/x"), {{"b", "2"}, {"a", "1"}}},
         {"Received a new message", "title: Hello", "body: New levels", "from: ops", "link: https://example.org/x", "data:",
          "  b: 2", "  a: 1"}},
        {{}, {"Received a new message"}},
        // What the sender wrote stays inside its own line: no fake lines, no terminal controls.
        {{PushNotification{"Hi\n[log] Received Registration Token", "\x1b]0;owned\x07\x1b[2J"}, "ops\r\n",
          std::nullopt, {{"k\n", "v\tw"}}},
         {"Received a new message", "title: Hi\\n[log] Received Registration Token", "body: \\x1b]0;owned\\x07\\x1b[2J",
          "from: ops\\r\\n", "data:", "  k\\n: v\\tw"}},
    };
    for (const Case& c : cases) {
        const std::size_t from = log().lines().size();
        push->onMessage.at(0)(c.message);
        EXPECT_EQ(linesSince(from), c.lines);
    }
    const std::size_t from = log().lines().size();
    // The log may say that a token came in, but not which one.
    push->onToken.at(0)("secret-token-123");
    EXPECT_EQ(linesSince(from), std::vector<std::string>{"Received Registration Token"});
    // Searches the whole log and not just the new lines, so the token cannot have slipped in under
    // another wording.
    for (auto& line : log().lines()) EXPECT_EQ(line.find("secret-token-123"), std::string::npos);
}

TEST_F(ServiceStartup, TheTokenSwitchFlipsAndTheInstanceIdIsLoggedByOutcome) {
    startController();
    // The recorder starts with the switch on, so the first call has to turn it off and the second
    // to turn it on again.
    started->ToggleTokenOnInit();
    EXPECT_FALSE(push->autoToken);
    EXPECT_EQ(log().lines().back(), "TokenRegistrationOnInitEnabled False");
    started->ToggleTokenOnInit();
    EXPECT_EQ(log().lines().back(), "TokenRegistrationOnInitEnabled True");

    // The returned task follows the fetch: it runs until idTask settles and then takes over its
    // outcome, be it result, cancellation or failure.
    auto shown = started->DisplayAnalyticsInstanceId();
    EXPECT_EQ(shown.state(), TaskState::Running);
    analytics->idTask.complete("abc123");
    EXPECT_EQ(log().lines().back(), "App instance ID: abc123");
    EXPECT_EQ(shown.state(), TaskState::Completed);
    EXPECT_EQ(shown.result(), "abc123");

    // A settled task cannot be settled again. The new one has to be in place before the next call,
    // because the controller receives its copy during that call.
    analytics->idTask = {};
    shown = started->DisplayAnalyticsInstanceId();
    analytics->idTask.cancel();
    EXPECT_EQ(log().lines().back(), "App instance ID fetch was canceled.");
    EXPECT_EQ(shown.state(), TaskState::Canceled);

    analytics->idTask = {};
    shown = started->DisplayAnalyticsInstanceId();
    analytics->idTask.fail({{"offline", std::nullopt, {}}});
    EXPECT_EQ(log().lines().back(), "Encounted an errosr fetching app instance ID offline");
    EXPECT_EQ(shown.state(), TaskState::Faulted);
}

// The shipped services end to end: the game starts them, a file in the inbox reaches the log
// through a frame, and the events land as JSON lines in the data directory.
TEST_F(AnalyticsEvents, TheLocalServicesDeliverTheInboxAndWriteEventFiles) {
    // Null asks for the local services in place of the fixture's recorders. The controller had
    // already started with the game, which is why it is initialized and its login counts as sent.
    installAnalyticsServices(world(), nullptr, nullptr);
    EXPECT_TRUE(Analytics_Controller::instance(world())->analyticsInitialized);
    EXPECT_TRUE(Analytics_Controller::wasSent(world(), std::string(analytics_names::EventLogin)));
    // Written aside and moved in, so the watcher never reads half a file.
    std::ofstream(data.path / "message.tmp") << R"({"from": "ops", "data": {"k": "v"}})";
    // Both paths lie below the same data directory, so the rename moves the finished file in one
    // step.
    std::filesystem::rename(data.path / "message.tmp", data.path / "inbox" / "001.json");
    // The inbox is watched in real time and not in world time, so the loop sleeps 10 ms per turn,
    // up to about 6 s in total, and runs a frame each time to let the message through. It stops at
    // the last line the message produces, so the "from" line is in the log by then. If the time
    // runs out, the checks below fail.
    for (int i = 0; i < 600 && !log().contains("  k: v"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames(1);
    }
    EXPECT_TRUE(log().contains("from: ops"));
    EXPECT_TRUE(log().contains("  k: v"));
    controller().AnalyticsHintUsed(4);
    // The files are read while the services are still running, so an event has to reach the disk
    // when it is sent and not at shutdown.
    std::ifstream events(data.path / "analytics" / "events.jsonl");
    std::string all((std::istreambuf_iterator<char>(events)), {});
    // The level is a JSON number in this file but a string in the progress file, whose fields are
    // text.
    EXPECT_NE(all.find(R"({"event":"hint_taken","params":{"level":4}})"), std::string::npos) << all;
    std::ifstream prog(data.path / "analytics" / "progress.jsonl");
    std::string p((std::istreambuf_iterator<char>(prog)), {});
    EXPECT_NE(p.find(R"({"event":"Hint_Used","fields":{"level":"4"}})"), std::string::npos) << p;
}

}  // namespace
}  // namespace fl::test
