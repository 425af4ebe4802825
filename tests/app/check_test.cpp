// The level checker on a small content of deliberately broken levels: the real game content
// with its levels and level texts replaced by the fixtures under fixtures/check.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/check.hpp"
#include "engine/core/world.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/rules/RuleFrame.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "tests/engine/test_support.hpp"

// A rule that only a clock of the game's own frames can keep: a lookout sees `watched` in the
// boat while the boat is between a fifth and half of its way across, and the crossing is lost.
// The boat eases out: in steps of 0.5 s its updates see it just off the dock, then past
// half-way, never in between; the game's frames do.
class HalfwayLookout : public RuleFrame {
public:
    fl::Ref<fl::Object> boat;
    fl::Ref<fl::Object> watched;
    void update() override {
        if (!sees() || !ArrivalJudgement::deciding(world())) return;
        seen_ = true;
        condemn();
        writeReason(watched.get());
        enterFailedState();
    }
    bool resting() const { return !sees(); }

protected:
    bool checksCrossings() const override { return false; }  // it watches every frame

private:
    bool sees() const {
        auto* b = boat ? boat->getComponent<movboat>() : nullptr;
        if (seen_ || !b || !watched || watched->parent() != boat.get()) return false;
        // Measured from the dock it left: the boat already counts as at the other one.
        const float from = b->boatAtShore1 ? b->dock2().x : b->dock1().x;
        const float to = b->boatAtShore1 ? b->dock1().x : b->dock2().x;
        const float way = (boat->position().x - from) / (to - from);
        return way > 0.2f && way < 0.5f;
    }
    bool seen_ = false;
};

FL_REGISTER(HalfwayLookout, "", [](auto& t) {
    t.field("boat", &HalfwayLookout::boat);
    t.field("watched", &HalfwayLookout::watched);
    t.restsWhen(&HalfwayLookout::resting);
    readsCharacters(t, [](const HalfwayLookout& r, CharacterFacts& f) { f.members("watched", {r.watched}); });
});
// This program is linked from its own files, so the test type can register as it starts.
const bool registered = (flRegister_HalfwayLookout(), true);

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

// The game itself, once at its own frames and once in steps of 0.5 s: the farmer rows the goat
// across. Only the frames see the boat before half-way, so only they lose.
TEST_F(CheckFixtures, ALevelOnlyTheGamesFramesCanJudgeIsJudgedAsTheGamePlaysIt) {
    auto play = [&](double step) {
        GameApp app(options());
        World& w = app.world();
        levelmanager1::instance(w)->LevelLoader(11);
        w.step();
        for (const char* who : {"Level11/Shore1/Farmer", "Level11/Shore1/Goat"}) {
            Object* c = w.find(who);
            if (!c) ADD_FAILURE() << "no " << who;
            else c->getComponent<CharacterMovement>()->MoveCharacter();
        }
        w.step();
        InputController::ONRUN.in(w).raise();
        for (double t = 0; t < 4.0; t += step) w.step(step);
        return GameManager::GetState(w);
    };
    EXPECT_EQ(play(1.0 / 60), GameStates::FailedState);
    EXPECT_EQ(play(0.5), GameStates::WinState) << "steps of 0.5 s would see no fault in this crossing";

    CheckSettings s;
    s.checkTexts = false;
    LevelCheck c = checkLevel(options(), 11, s);
    EXPECT_FALSE(c.optimum.has_value()) << "the only crossing that could win loses in the game";
    EXPECT_TRUE(mentions(c, "unsolvable")) << faults(c);
    EXPECT_EQ(c.reasonKeys, (std::set<std::string>{"levels/Level11GameoverGoat"}));
    EXPECT_TRUE(mentions(c, "stored solution: loses at crossing 1")) << faults(c);
}

// An unsolvable level is searched to its end and said to have no solution; a search that
// meets its cap says so instead of running on, and claims nothing.
TEST_F(CheckFixtures, SolveSaysNoSolutionExistsOrThatItsCapStoppedIt) {
    CheckSettings s;
    s.playStored = false;
    s.checkTexts = false;
    LevelCheck none = checkLevel(options(), 3, s);
    EXPECT_FALSE(none.optimum.has_value());
    EXPECT_GT(none.positions, 1u);
    EXPECT_EQ(solveReport(none).rfind("level 3: no solution exists (" + std::to_string(none.positions) +
                                          " positions explored, ",
                                      0),
              0u)
        << solveReport(none);

    s.maxPositions = 3;
    LevelCheck capped = checkLevel(options(), 1, s);
    EXPECT_TRUE(capped.capped);
    EXPECT_FALSE(capped.optimum.has_value()) << "a search cut short proves no optimum";
    EXPECT_LE(capped.positions, 3u);
    EXPECT_TRUE(mentions(capped, "the search stopped at its cap of 3 positions")) << faults(capped);
    EXPECT_NE(solveReport(capped).find("cap of 3 positions"), std::string::npos) << solveReport(capped);

    LevelCheck solved = checkLevel(options(), 1, CheckSettings{false, false});
    EXPECT_EQ(solveReport(solved).rfind("level 1: 7 crossings (", 0), 0u) << solveReport(solved);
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
