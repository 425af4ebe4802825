/*
 * Checks analytics written to local files as one JSON object per line, the random id kept beside
 * them, and the task type through which services hand back results. The file tests read back what
 * was written with readLines, in several places while the writer is still alive, so a logged event
 * has to be in the file once its call returns. The ServiceTask tests need no files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world_config.hpp"
#include "engine/services/analytics.hpp"
#include "engine/store/stored_file.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// A missing file gives an empty list, while a blank or damaged line makes parse throw and so fails
// the test. ordered_json keeps the keys as written, which lets tests compare whole lines through
// dump().
std::vector<nlohmann::ordered_json> readLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

TEST(LocalAnalytics, EventsAreAppendedAsTypedJsonLinesAcrossRuns) {
    TempDir dir;
    {
        LocalAnalytics a(dir.path);
        a.logEvent("level_up", {{"level", std::int64_t{3}}, {"level_name", std::string("level_3")}});
        a.setUserProperty("sign_up_method", "Google");
    }
    LocalAnalytics again(dir.path);
    again.logEvent("progress", {{"percent", static_cast<double>(0.4f)}});
    again.setCollectionEnabled(false);
    again.logEvent("dropped", {});
    again.setCollectionEnabled(true);
    again.logEvent("login", {});

    auto lines = readLines(dir.path / "events.jsonl");
    // Two lines come from the first object, then progress and login from the second. The event
    // logged while collection was off is dropped, not held back for later.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].dump(), R"({"event":"level_up","params":{"level":3,"level_name":"level_3"}})");
    EXPECT_EQ(lines[1].dump(), R"({"user_property":"sign_up_method","value":"Google"})");
    // Exact equality is meant: 0.4f widened to double is not 0.4, and the written number must keep
    // enough digits to read back as the same value.
    EXPECT_EQ(lines[2]["params"]["percent"].get<double>(), static_cast<double>(0.4f));
    EXPECT_EQ(lines[3]["event"], "login");
}

TEST(LocalAnalytics, TheInstanceIdIsRandomHexKeptForTheInstallation) {
    TempDir dir, other;
    auto first = LocalAnalytics(dir.path).fetchAppInstanceId();
    // The object that made the task is already gone, so the task has to carry its result by
    // itself, and it is settled without any waiting.
    ASSERT_EQ(first.state(), TaskState::Completed);
    const std::string id = first.result();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(LocalAnalytics(dir.path).fetchAppInstanceId().result(), id);
    EXPECT_NE(LocalAnalytics(other.path).fetchAppInstanceId().result(), id);
}

TEST(LocalAnalytics, AMissingOrDamagedInstanceIdIsReplacedByRenameNeverRewrittenInPlace) {
    TempDir dir;
    const auto file = dir.path / "instance_id";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is linked. Its nine characters fall short of the 32 an id has.
    std::ofstream(file) << "half-writ";
    // A second name for the same bytes: writing in place would change what it shows.
    std::filesystem::create_hard_link(file, dir.path / "before");
    const std::string id = LocalAnalytics(dir.path).fetchAppInstanceId().result();
    EXPECT_EQ(id.size(), 32u);
    std::string old;
    std::getline(std::ifstream(dir.path / "before"), old);
    EXPECT_EQ(old, "half-writ");
    EXPECT_FALSE(std::filesystem::exists(temporaryFileOf(dir.path / "instance_id")));
    EXPECT_EQ(LocalAnalytics(dir.path).fetchAppInstanceId().result(), id);
}

// FIFOs in place of the analytics files: nothing waits for a writer or reader that never comes.
TEST(LocalAnalytics, AFifoInPlaceOfItsFilesNeitherBlocksNorIsReplaced) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "instance_id").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir.path / "progress.jsonl").c_str(), 0644), 0);
    // An ordinary blocking open of a FIFO waits for the other end, so a regression would hang here
    // rather than fail. A full-length id is still returned.
    EXPECT_EQ(LocalAnalytics(dir.path).fetchAppInstanceId().result().size(), 32u);
    LocalProgressAnalytics(dir.path).customEvent("level_Completed", std::string("1"));
    EXPECT_EQ(std::filesystem::status(dir.path / "instance_id").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::status(dir.path / "progress.jsonl").type(), std::filesystem::file_type::fifo);
}

TEST(LocalProgressAnalytics, EachKindOfEventIsOneLineInCallOrder) {
    TempDir dir;
    LocalProgressAnalytics p(dir.path);
    p.customEvent("level_Completed", {{"level", "1"}, {"moves_Used", "5"}, {"totalLevelsPlayed", "2"}});
    p.customEvent("Level_Button_Clicked", std::string("clicked"));
    p.progressionEvent(ProgressionStatus::Completed, "Ferrylogic", "level_1");
    p.adEvent(AdEventType::Reward, "Hint");
    auto lines = readLines(dir.path / "progress.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].dump(),
              R"({"event":"level_Completed","fields":{"level":"1","moves_Used":"5","totalLevelsPlayed":"2"}})");
    EXPECT_EQ(lines[1].dump(), R"({"event":"Level_Button_Clicked","value":"clicked"})");
    // The written words differ from the enumerators: Completed becomes "Complete" here, and Reward
    // becomes "RewardedVideo" below.
    EXPECT_EQ(lines[2].dump(), R"({"progression":"Complete","environment":"Ferrylogic","stage":"level_1"})");
    EXPECT_EQ(lines[3].dump(), R"({"ad":"RewardedVideo","location":"Hint"})");
}

TEST(AnalyticsServices, TheRunningWorldsDataDirectoryHoldsTheLocalFiles) {
    TempDir data;
    WorldConfig cfg;
    cfg.contentDir = fixtures();
    cfg.dataDir = data.path;
    {
        World w(std::move(cfg));
        analyticsService(w).logEvent("login", {});
        progressAnalyticsService(w).customEvent("levelStarted", TextFields{{"level", "1"}});
        EXPECT_EQ(readLines(data.path / "analytics" / "events.jsonl").size(), 1u);
        EXPECT_EQ(readLines(data.path / "analytics" / "progress.jsonl").size(), 1u);
        EXPECT_EQ(serviceDependencies(w).checkAndFixDependencies().result(), DependencyStatus::Available);
    }
    // The widened float shows the digits it takes to read back the same double, while a whole
    // number gets no decimal point.
    EXPECT_EQ(formatAnalyticsNumber(static_cast<double>(0.4f)), "0.4000000059604645");
    EXPECT_EQ(formatAnalyticsNumber(1.0), "1");
}

TEST(ServiceTask, ContinuationsRunOnceWhenItSettlesOrAtOnceWhenSettled) {
    ServiceTask<int> t;
    std::vector<std::string> seen;
    t.then([&](const ServiceTask<int>& x) { seen.push_back("early " + std::to_string(x.result())); });
    EXPECT_TRUE(seen.empty());
    t.complete(7);
    t.complete(8);  // settled already: ignored
    // The first outcome stands, so cancelling is ignored too and the continuation added next still
    // sees 7, running inside then() itself.
    t.cancel();
    t.then([&](const ServiceTask<int>& x) { seen.push_back("late " + std::to_string(x.result())); });
    EXPECT_EQ(seen, (std::vector<std::string>{"early 7", "late 7"}));
    EXPECT_EQ(t.state(), TaskState::Completed);

    ServiceTask<> f;
    // Here "a" wraps "b" and "c". Flattening yields only the errors without inner ones, in order,
    // so "a" is absent from the messages.
    f.fail({{"a", std::nullopt, {{"b", std::string("Code"), {}}, {"c", std::nullopt, {}}}}, {"d", std::nullopt, {}}});
    f.complete({});
    EXPECT_EQ(f.state(), TaskState::Faulted);
    const auto errors = f.errors();
    std::vector<const ServiceError*> flat;
    flattenErrors(errors, flat);
    std::vector<std::string> messages;
    for (auto* e : flat) messages.push_back(e->message);
    EXPECT_EQ(messages, (std::vector<std::string>{"b", "c", "d"}));
}

TEST(ServiceTask, AContinuationDoesNotKeepItsOwnTaskAlive) {
    // A task that never settles must still be freed with its last handle, waiting
    // continuation and all.
    std::weak_ptr<int> probe;
    {
        auto held = std::make_shared<int>(1);
        probe = held;
        ServiceTask<int> t;
        // The lambda is a second owner of the int. The test's own pointer goes when the block
        // ends, so probe expires only if the continuation was freed, without having run, along
        // with the task.
        t.then([held](const ServiceTask<int>&) {});
    }
    EXPECT_TRUE(probe.expired());

    // One that settles later still hands its continuation the task with its result.
    int seen = 0;
    ServiceTask<int> settled;
    settled.then([&](const ServiceTask<int>& x) { seen = x.result(); });
    // A copy is another handle on the same task: completing it runs the continuation added through
    // the first.
    ServiceTask<int> copy = settled;
    copy.complete(5);
    EXPECT_EQ(seen, 5);
}

}  // namespace
}  // namespace fl::test
