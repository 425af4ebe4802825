// The level checker on a small content of deliberately broken levels: the real game content
// with its levels and level texts replaced by the fixtures under fixtures/check.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/check.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

struct CheckFixtures : ::testing::Test {
    static inline TempDir* content = nullptr;
    static void SetUpTestSuite() {
        content = new TempDir;
        fs::path real = FERRY_CONTENT_DIR;
        for (auto& e : fs::directory_iterator(real)) {
            auto name = e.path().filename();
            if (name == "levels" || name == "i18n") continue;
            fs::create_directory_symlink(e.path(), content->path / name);
        }
        fs::create_directory_symlink(fixtures() / "check/levels", content->path / "levels");
        fs::create_directories(content->path / "i18n");
        fs::create_symlink(real / "i18n/ui.json", content->path / "i18n/ui.json");
        fs::create_symlink(fixtures() / "check/i18n/levels.json", content->path / "i18n/levels.json");
    }
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }
    TempDir data;
    AppOptions options() {
        AppOptions o;
        o.contentDir = content->path;
        o.dataDir = data.path;
        return o;
    }
    static bool mentions(const LevelCheck& c, const std::string& text) {
        for (auto& f : c.faults)
            if (f.find(text) != std::string::npos) return true;
        return false;
    }
    static std::string faults(const LevelCheck& c) {
        std::string s;
        for (auto& f : c.faults) s += "\n  " + f;
        return s;
    }
};

TEST_F(CheckFixtures, ASoundLevelPassesWithItsOptimumAndEveryReasonItCanShow) {
    LevelCheck c = checkLevel(options(), 1);
    EXPECT_TRUE(c.ok()) << faults(c);
    ASSERT_TRUE(c.optimum.has_value());
    EXPECT_EQ(*c.optimum, 7);
    EXPECT_EQ(c.stored, 7);
    EXPECT_EQ(c.reasonKeys, (std::set<std::string>{"levels/Level1GameoverGoat", "levels/Level1GameoverWolf"}));
    EXPECT_EQ(c.solution.size(), 7u);
    EXPECT_NE(summaryLine(c).find("Sound level"), std::string::npos);
    EXPECT_NE(summaryLine(c).find("ok"), std::string::npos);
}

// Each broken level is reported, with a message that says what is wrong.
TEST_F(CheckFixtures, EachBrokenLevelIsReportedClearly) {
    struct Case {
        int level;
        const char* message;
    };
    for (Case k : {Case{2, "dangling reference @Shore1/Cabage"},
                   Case{3, "unsolvable: no sequence of crossings wins"},
                   Case{4, "wins in 9 crossings, the optimum is 7"},
                   Case{5, "\"levels/Level5GameoverWolf\" is missing in Hindi"},
                   Case{6, "characters on one spot: Goat and Cabbage overlap on Shore2"}}) {
        LevelCheck c = checkLevel(options(), k.level);
        EXPECT_FALSE(c.ok()) << "level " << k.level;
        EXPECT_TRUE(mentions(c, k.message)) << "level " << k.level << faults(c);
        EXPECT_NE(summaryLine(c).find("FAULT"), std::string::npos);
    }
}

// Look-alike characters are searched as one: a decorative component changes nothing of that, a
// component that does not say what it reads of the characters keeps them apart (and says so).
TEST_F(CheckFixtures, ADecorativeComponentKeepsTheLookAlikeReduction) {
    CheckSettings s;
    s.playStored = false;
    s.checkTexts = false;
    LevelCheck plain = checkLevel(options(), 9, s);
    LevelCheck flag = checkLevel(options(), 7, s);
    LevelCheck button = checkLevel(options(), 8, s);
    for (auto* c : {&plain, &flag, &button}) {
        EXPECT_TRUE(c->ok()) << c->number << faults(*c);
        EXPECT_EQ(c->optimum, std::optional<int>(11)) << c->number;
    }
    EXPECT_EQ(plain.twinsOff, "");
    EXPECT_EQ(flag.twinsOff, "");
    EXPECT_EQ(flag.judged, plain.judged);
    EXPECT_EQ(button.twinsOff, "Button does not declare which characters it reads");
    EXPECT_GT(button.judged, 2 * plain.judged) << "three missionaries and three cannibals told apart";
}

// The stored solution loses at its first crossing: that loss is the fault, not a later step the
// failure scene makes impossible.
TEST_F(CheckFixtures, AStoredSolutionThatLosesEarlyIsReportedAsThatLoss) {
    CheckSettings s;
    s.checkTexts = false;
    LevelCheck c = checkLevel(options(), 10, s);
    std::vector<std::string> stored;
    for (auto& f : c.faults)
        if (f.rfind("stored solution", 0) == 0) stored.push_back(f);
    ASSERT_EQ(stored.size(), 1u) << faults(c);
    EXPECT_EQ(stored[0].rfind("stored solution: loses at crossing 1 (\"", 0), 0u) << stored[0];
}

TEST_F(CheckFixtures, SolveWritesStepsThatReplayToTheOptimum) {
    CheckSettings s;
    s.playStored = false;
    LevelCheck c = checkLevel(options(), 1, s);
    std::string steps = stepsJson(c);
    std::size_t boats = 0;
    for (std::size_t p = steps.find("BoatMovement"); p != std::string::npos; p = steps.find("BoatMovement", p + 1)) ++boats;
    EXPECT_EQ(boats, 7u);
    // The first step names the boat, as the hint player needs.
    EXPECT_NE(steps.find("\"character\": \"@Shore1/Farmer\", \"boat\": \"@Boat\"}"), std::string::npos) << steps;
}

}  // namespace
}  // namespace fl::test
