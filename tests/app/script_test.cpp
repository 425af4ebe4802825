/*
 * Plays scripts against a small fixture scene and checks what each command does, the exact failure
 * text and the return code. Two test components give the scene something to observe: a tap or
 * click ends in ScriptCounter::Add, which changes the label, the stored setting and the debug log,
 * and the expect commands then read these. ScriptDriver starts a new app on an empty data folder
 * for every test, and its run() plays a text and leaves the message in `err`. The failure suites
 * take that same path with one script per case, while the last tests call the number and line
 * parsers without an app.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <regex>

#include "../engine/test_support.hpp"
#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace fl::test {
namespace {

// Counts taps and clicks into a label, a stored setting and the debug log; closes a door late.
class ScriptCounter : public Component {
public:
    // This reference and the next are set from the scene under the names registered below. Either
    // may be unset, so each use tests it first.
    Ref<Text> label;
    Ref<Object> door;
    int count = 0;

    // Takes up the stored count, or 0 when there is none, so an app started again on the same data
    // folder goes on counting. The restart test depends on this.
    void awake() override {
        count = world().settings().getInt("count", 0);
        show();
    }
    // One call leaves one stored value, one log line and one label text. The amount is the
    // caller's: a tap passes 1, and one click on the scene's Add button raises the count by 2.
    void Add(int n) {
        count += n;
        world().settings().setInt("count", count);
        logLine("count " + std::to_string(count));
        show();
    }
    // The method is named by a text, which must match the name registered for it below. The delay
    // of 0.5 seconds is what the waits in the scripts are measured against.
    void CloseDoorLater() { invoke("CloseDoor", 0.5); }
    void CloseDoor() {
        // The log line after this is written even when no door is set.
        if (door) door->setActive(false);
        logLine("door closed");
    }

private:
    void show() {
        if (label) label->text = std::to_string(count);
    }
};

class ScriptTapTarget : public Component {
public:
    Ref<ScriptCounter> counter;
    void onTap() override {
        if (counter) counter->Add(1);
    }
};

// The scene refers to fields and operations by these quoted names, so renaming one here means
// changing the fixture scene too.
FL_REGISTER(ScriptCounter, "", [](auto& t) {
    t.field("label", &ScriptCounter::label);
    t.field("door", &ScriptCounter::door);
    t.op("Add", &ScriptCounter::Add);
    t.op("CloseDoorLater", &ScriptCounter::CloseDoorLater);
    t.op("CloseDoor", &ScriptCounter::CloseDoor);
});
FL_REGISTER(ScriptTapTarget, "",
               [](auto& t) { t.field("counter", &ScriptTapTarget::counter); });
// This program is linked from its own files, so the test types can register as it starts.
const bool registered = (flRegister_ScriptCounter(), flRegister_ScriptTapTarget(), true);

// Content is the fixtures folder, while the data folder is the caller's: two apps given the same
// one share what is stored.
AppOptions sceneOptions(const std::filesystem::path& dataDir) {
    AppOptions o;
    o.contentDir = fixtures();
    o.dataDir = dataDir;
    o.mainScene = "app/scene";
    return o;
}

struct ScriptDriver : ::testing::Test {
    TempDir data;
    // A pointer, so that a test can end the app early and start another on the same data.
    std::unique_ptr<GameApp> app;
    std::string err;
    long bootFrames = 0;  // frames the app ran while starting

    void SetUp() override {
        app = std::make_unique<GameApp>(sceneOptions(data.path));
        // Stops the test here if the scene did not load, before anything looks into the world.
        ASSERT_EQ(app->loadError(), "");
        bootFrames = app->world().frameCount();
    }
    // Ends the app while its data folder still exists.
    void TearDown() override { app.reset(); }
    // "play.script" is only the name that messages begin with; no such file is read. `err` is
    // cleared first, so an earlier message cannot pass for a new one. Returns 0 when the script
    // passed and 1 when a line failed.
    int run(const std::string& text) {
        ScriptRunner runner(*app);
        err.clear();
        return runner.runText(text, "play.script", err);
    }
    int count() { return app->world().find("Counter")->getComponent<ScriptCounter>()->count; }
};

TEST_F(ScriptDriver, PlaysASceneEndToEnd) {
    // The door closes 0.5 seconds after the click, so it is still on after 0.4 and off after 0.6.
    // "count 4" was logged by the click on Add, yet `expect nolog` passes: it looks only at lines
    // after the one the last `expect log` found, and "door closed" came later.
    const char* script = R"(
# taps and clicks are the input of one frame each
expect text Count "0"
tap Goat
expect log "count 1"
tap Goat          # a second tap, in the next frame
expect text Count "2"
expect log "count 2"
click Add
expect text Scene/Hud/Count "4"
expect setting count 4
click Close
expect active Door on
wait 0.4
expect active Door on
wait 0.2
expect active Door off
expect log "door closed"
expect nolog "count 4"
frames 3
click Sound
)";
    ASSERT_EQ(run(script), 0) << err;
    EXPECT_EQ(err, "");
    // Two taps, the clicks on Add and Close, 24 frames for 0.4 seconds and 12 for 0.2 at 60 frames
    // a second, three plain frames and the click on Sound: 44. The expect lines run no frame.
    EXPECT_EQ(app->world().frameCount() - bootFrames, 2 + 1 + 1 + 24 + 12 + 3 + 1);
    EXPECT_EQ(count(), 4);
    // The toggle starts on, so one click leaves it off.
    EXPECT_FALSE(app->world().find("Sound")->getComponent<Toggle>()->isOn);
}

struct FailureCase {
    const char* name;
    const char* script;
    const char* message;  // what the runner reports
    int countAfter = 0;   // the script stops at its first failure
};

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptFailures : public ScriptDriver, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScriptFailures, StopAtTheFirstFailureWithFileLineExpectedAndGot) {
    EXPECT_EQ(run(GetParam().script), 1);
    EXPECT_EQ(err, GetParam().message);
    EXPECT_EQ(count(), GetParam().countAfter);
}

// The two upper limits are the same hour: 3600 seconds at 60 frames each are 216000 frames. "nan"
// is reported as no number at all, while "inf" is reported as beyond the limit.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptFailures,
    ::testing::Values(
        FailureCase{"Text", "tap Goat\nexpect text Count \"5\"\ntap Goat",
                    "play.script:2: expected text \"5\", got \"1\"", 1},
        FailureCase{"Active", "expect active Door off", "play.script:1: expected Door off, got on"},
        FailureCase{"ActiveOfNothing", "expect active Nobody on",
                    "play.script:1: expected Nobody on, got no object named Nobody"},
        FailureCase{"LogNeverWritten", "# nothing yet\n\nexpect log \"count 1\"",
                    "play.script:3: expected log line \"count 1\", got no such line since the last "
                    "`expect log`"},
        FailureCase{"LogLookOnlyAfterTheLastExpectLog",
                    "tap Goat\nexpect log \"count 1\"\nexpect log \"count 1\"",
                    "play.script:3: expected log line \"count 1\", got no such line since the last "
                    "`expect log`",
                    1},
        FailureCase{"NoLog", "tap Goat\nexpect nolog \"count 1\"",
                    "play.script:2: expected no log line \"count 1\", got it was written", 1},
        FailureCase{"SettingMissing", "expect setting count 3",
                    "play.script:1: expected count = 3, got no stored count"},
        FailureCase{"SettingDiffers", "click Add\nexpect setting count 3",
                    "play.script:2: expected count = 3, got 2", 2},
        FailureCase{"WaitNotANumber", "wait a",
                    "play.script:1: expected a number of seconds, got \"a\""},
        FailureCase{"NegativeFrames", "frames -2",
                    "play.script:1: expected a number of frames, got \"-2\""},
        // Waits that would pass without a frame or never end.
        FailureCase{"WaitInfinite", "wait inf",
                    "play.script:1: expected a number of seconds up to 3600, got \"inf\""},
        FailureCase{"WaitHuge", "wait 1e308",
                    "play.script:1: expected a number of seconds up to 3600, got \"1e308\""},
        FailureCase{"WaitForYears", "wait 1e17",
                    "play.script:1: expected a number of seconds up to 3600, got \"1e17\""},
        FailureCase{"WaitNotANumber2", "wait nan", "play.script:1: expected a number of seconds, got \"nan\""},
        FailureCase{"FramesForYears", "frames 2000000000",
                    "play.script:1: expected a number of frames up to 216000, got \"2000000000\""},
        FailureCase{"OnOrOff", "expect active Door maybe",
                    "play.script:1: expected on or off, got \"maybe\""},
        FailureCase{"ExpectWhat", "expect",
                    "play.script:1: expected `expect WHAT ...`, got \"expect\""},
        FailureCase{"TapHidden", "tap Hidden", "play.script:1: Hidden is hidden"},
        FailureCase{"TapUntappable", "tap Rock",
                    "play.script:1: Rock is not tappable (no enabled collider)"},
        FailureCase{"TapDisabledCollider", "tap Stone",
                    "play.script:1: Stone is not tappable (no enabled collider)"},
        FailureCase{"TapNothing", "tap Nobody", "play.script:1: no object named Nobody"},
        FailureCase{"ClickNotAButton", "click Goat",
                    "play.script:1: Goat is not a button or toggle"},
        FailureCase{"ClickLocked", "click Locked", "play.script:1: Locked is not interactable"},
        FailureCase{"TextOfNothing", "expect text Nobody \"x\"",
                    "play.script:1: no object named Nobody"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that cannot be read as a command say what was expected and what the line held.
class MalformedLines : public ScriptDriver, public ::testing::WithParamInterface<const char*> {};

TEST_P(MalformedLines, AreReportedAsExpectedGot) {
    // The bad line stands second, after a frame that runs and before a tap that must not; a count
    // of 0 shows that the script stopped in between.
    EXPECT_EQ(run(std::string("frames 1\n") + GetParam() + "\ntap Goat"), 1);
    EXPECT_TRUE(std::regex_match(err, std::regex("play\\.script:2: expected .+, got .+"))) << err;
    EXPECT_EQ(count(), 0);
}

// Covers words missing, words too many, a quote left open and commands that do not exist.
INSTANTIATE_TEST_SUITE_P(Script, MalformedLines,
                         ::testing::Values("tap", "tap Goat Rock", "wait", "expect text Count",
                                           "restart now", "expect text Count \"unterminated",
                                           "fly to the moon", "expect weather sunny", "level",
                                           "expect moves", "expect font Title",
                                           "expect sprite Title art/x extra"));

TEST_F(ScriptDriver, RestartStartsAFreshSceneWithTheSameDataDir) {
    // After the restart the door is on again, since the scene is new, but the count of 2 comes
    // back from the stored setting. The last tap then makes it 3.
    const char* script = R"(
click Add
click Close
wait 0.5
expect active Door off
restart
expect active Door on
expect setting count 2
expect text Count "2"
tap Goat
expect text Count "3"
)";
    ASSERT_EQ(run(script), 0) << err;
    // The fresh world counts its own frames: those of starting up, as many as the first world
    // needed, and one for the tap. The clicks and the wait before the restart belong to the old
    // world.
    EXPECT_EQ(app->world().frameCount(), bootFrames + 1)
        << "a fresh world that ran only the last tap";
    // The first app has to end before a second one opens the same folder.
    app.reset();
    // The data directory is the player's: a later start reads what this run stored.
    GameApp again(sceneOptions(data.path));
    EXPECT_EQ(again.world().find("Counter")->getComponent<ScriptCounter>()->count, 3);
}

// The analytics file is outside input: lines that are not JSON, or whose members are not texts,
// count as no event instead of throwing out of the lookup.
TEST_F(ScriptDriver, AdEventsCountOnlyWellFormedLines) {
    std::filesystem::create_directories(data.path / "analytics");
    // Six lines, of which two count: the first, and the last in spite of its extra member. The
    // number as "ad", the list as "location", the bare list and the plain words are passed over.
    std::ofstream(data.path / "analytics" / "progress.jsonl")
        << R"({"ad": "Interstitial", "location": "Win"})" "\n"
        << R"({"ad": 5, "location": "Win"})" "\n"
        << R"({"ad": "Interstitial", "location": ["Win"]})" "\n"
        << R"([1, 2])" "\n"
        << "not json\n"
        << R"({"ad": "Interstitial", "location": "Win", "extra": null})" "\n";
    EXPECT_EQ(run("expect adevents Interstitial Win 2"), 0) << err;
    // One more than there are must fail, so the command compares for equality and also reports how
    // many it found.
    EXPECT_EQ(run("expect adevents Interstitial Win 3"), 1);
    EXPECT_EQ(err, "play.script:1: expected 3 ad events Interstitial at Win, got 2");
}

TEST_F(ScriptDriver, PrintShowsTheTreeAndNewLogLines) {
    ::testing::internal::CaptureStdout();
    int rc = run("tap Goat\nprint tree\nprint log\nprint state");
    // The capture ends before the first assertion, so the messages of a failed test still reach
    // the console.
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0) << err;
    EXPECT_NE(out.find("Goat : BoxCollider2D ScriptTapTarget"), std::string::npos) << out;
    EXPECT_NE(out.find("Hidden (off)"), std::string::npos) << out;
    // The line breaks on both sides ask for a whole line, so "count 1" inside a longer line would
    // not do.
    EXPECT_NE(out.find("\ncount 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("frame " + std::to_string(app->world().frameCount())), std::string::npos)
        << out;
}

TEST_F(ScriptDriver, ScreenshotsGoThroughTheRendererWhenThereIsOne) {
    ScriptRunner runner(*app);
    // No screenshot function is set on this runner yet, so the command itself has to fail.
    EXPECT_EQ(runner.runText("screenshot a.png", "s.script", err), 1);
    EXPECT_EQ(err, "s.script:1: screenshots need the renderer, which this build lacks");

    std::vector<std::string> shots;
    // Takes the renderer's place. It notes each file name and refuses one: returning false marks
    // the failure, and the text put in `error` is what the runner reports after the file and line.
    runner.screenshot = [&](World&, const std::string& file, std::string& error) {
        shots.push_back(file);
        if (file == "bad.png") error = "cannot write bad.png";
        return file != "bad.png";
    };
    err.clear();
    EXPECT_EQ(runner.runText("screenshot a.png\nscreenshot \"b c.png\"\nscreenshot bad.png",
                             "s.script", err),
              1);
    EXPECT_EQ(err, "s.script:3: cannot write bad.png");
    // The quoted name arrives as one word without its quotes, and the refused file was asked for
    // as well.
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b c.png", "bad.png"}));
}

TEST_F(ScriptDriver, AScriptFileThatCannotBeOpenedIsAnError) {
    ScriptRunner runner(*app);
    auto missing = (data.path / "missing.script").string();
    EXPECT_NE(runner.runFile(missing, err), 0);
    EXPECT_EQ(err, missing + ": cannot open the script");

    // A folder opens like a file on some systems, and reads as an empty script that passes.
    EXPECT_EQ(runner.runFile(data.path.string(), err), 2);
    EXPECT_EQ(err, data.path.string() + ": is a folder, not a script");

    // A FIFO would block the read; a file of many megabytes is no script.
    auto fifo = data.path / "fifo.script";
    // Nothing ever writes to this FIFO, so even opening it for reading would wait; the kind of
    // file has to be found out before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(runner.runFile(fifo.string(), err), 2);
    EXPECT_EQ(err, fifo.string() + ": not a regular file");
    auto huge = data.path / "huge.script";
    std::ofstream(huge) << "wait 1\n";
    // 4 << 20 is 4194304 bytes, so this file is one byte too long. It begins with a valid command,
    // which leaves the size as the reason to refuse it.
    std::filesystem::resize_file(huge, (4u << 20) + 1);
    EXPECT_EQ(runner.runFile(huge.string(), err), 2);
    EXPECT_EQ(err, huge.string() + ": larger than 4 MiB, not a script");

    auto file = data.path / "ok.script";
    // One tap gives 1, so the second line fails, and the message begins with the path as it was
    // passed in.
    std::ofstream(file) << "tap Goat\nexpect text Count \"2\"\n";
    EXPECT_EQ(runner.runFile(file.string(), err), 1);
    EXPECT_EQ(err, file.string() + ":2: expected text \"2\", got \"1\"");
}

// Numbers in scripts and on the command line are plain decimals: what the C parsers let in
// besides (a leading space or "+", hex, "nan") is refused, never read as something else.
TEST(ScriptNumbers, WholeNumbersArePlainDecimals) {
    // An empty value means that the word must be refused. 2147483647 is the largest int, and the
    // next number is refused rather than wrapped round. "1.0" and "1e3" have whole values but are
    // not written as plain digits.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"5", 5},         {"-3", -3},      {"0", 0},           {"2147483647", 2147483647},
        {"2147483648", {}}, {"+5", {}},    {" 5", {}},         {"5 ", {}},
        {"0x1", {}},      {"1e3", {}},     {"", {}},           {"-", {}},
        {"5a", {}},       {"1.0", {}},     {"99999999999999999999", {}}};
    for (auto& [word, want] : cases) {
        EXPECT_EQ(wholeNumber(word), want) << inQuotes(word);
        if (!want) {
            try {
                // The second argument says what was expected and goes into the message unchanged.
                scriptInt(word, "a level number");
                ADD_FAILURE() << inQuotes(word) << " read as a number";
            } catch (const ScriptError& e) {
                EXPECT_EQ(e.message, "expected a level number, got " + inQuotes(word));
            }
        }
    }
}

TEST(ScriptNumbers, SecondsArePlainDecimalsUpToAnHour) {
    // Seconds allow more than whole numbers do: a leading point and an exponent, so "1e2" is 100.
    // The limit of 3600 itself is still accepted, and 3601 below is not.
    const std::vector<std::pair<std::string, double>> good = {{"0.5", 0.5}, {".25", 0.25}, {"3", 3}, {"1e2", 100},
                                                             {"3600", 3600}};
    for (auto& [word, want] : good) EXPECT_EQ(scriptSeconds(word), want) << word;
    // "1e400" is too large for a double and must be refused like the rest, not read as infinity.
    for (std::string word : {" 1", "+1", "-1", "nan", "inf", "0x10", "1e400", "1s", "", "3601"})
        EXPECT_THROW(scriptSeconds(word), ScriptError) << inQuotes(word);
}

TEST(ScriptLines, SplitIntoWordsWithQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Blanks and tabs separate words, and a # starts a comment only outside quotes. Within quotes
    // a backslash keeps a quote or another backslash as it is, an empty pair still counts as a
    // word, and a carriage return at the end of a line is dropped.
    const Case cases[] = {
        {"tap Goat", {"tap", "Goat"}},
        {"  expect   text\tTitle  \"Hello world\"  ", {"expect", "text", "Title", "Hello world"}},
        {"expect text T \"say \\\"hi\\\" \\\\ ok\"", {"expect", "text", "T", "say \"hi\" \\ ok"}},
        {"expect text T \"\"", {"expect", "text", "T", ""}},
        {"expect text T \"a # not a comment\"", {"expect", "text", "T", "a # not a comment"}},
        {"expect text T \"खेलें\"", {"expect", "text", "T", "खेलें"}},
        {"tap Level/Shore1/Goat # the goat", {"tap", "Level/Shore1/Goat"}},
        {"tap Goat\r", {"tap", "Goat"}},
        {"# only a comment", {}},
        {"   ", {}},
        {"", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Begins with an old word, so a split that added to the list instead of replacing it would
        // fail, even on the lines that hold no words.
        std::vector<std::string> words{"stale"};
        std::string error;
        // A line without words is still a success; false is kept for lines that cannot be split.
        EXPECT_TRUE(splitScriptLine(c.line, words, error));
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(error, "");
    }
    std::vector<std::string> words;
    std::string error;
    // A quote left open is refused with some message; its wording is not fixed here.
    EXPECT_FALSE(splitScriptLine("expect text T \"open", words, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace fl::test
