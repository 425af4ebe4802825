#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"
#include "game/crossing/CrossingHistory.hpp"
#include "game/crossing/Description.hpp"
#include "game/crossing/MakeLevel.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/MadeLevels.hpp"
#include "game/flow/StarManager.hpp"
#include "game/world/GameCanvas.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

const std::string kName = "made/test/wolf";
const std::string kStars = "test_made_stars";

struct MadeLevel : GameFixture {
    int backs = 0;
    fl::MadeLevel made;

    void SetUp() override {
        GameFixture::SetUp();
        std::ifstream in(defaultContentDir() / "puzzles/Level4.json");
        std::stringstream text;
        text << in.rdbuf();
        made = fl::makeLevel(crossing::parseDescription(text.str(), kName), kName,
                             defaultContentDir());
        MadeLevels::add(world(), kName, made, "A made crossing", "बनी हुई पहेली");
        // Numbered progress the made level must leave as it is.
        world().settings().setInt("maxunlockedlevel", 3);
        world().settings().setInt("lastlevelplayed", 2);
        world().settings().setInt("stars_level1", 2);
    }
    bool play() {
        bool ok = MadeLevels::play(
            world(), {.name = kName, .progressKey = kStars, .back = [this] { ++backs; }});
        frames(1);
        wait(0.6);
        return ok;
    }
    GameStates state() { return GameManager::GetState(world()); }
    std::size_t logFrom = 0;
    bool loggedSince(const std::string& line) {
        auto& l = log().lines();
        return std::find(l.begin() + static_cast<long>(std::min(logFrom, l.size())), l.end(),
                         line) != l.end();
    }
    void expectNumberedProgressUntouched() {
        EXPECT_EQ(world().settings().getInt("maxunlockedlevel"), 3);
        EXPECT_EQ(world().settings().getInt("lastlevelplayed"), 2);
        EXPECT_EQ(StarManager::bestStars(world(), 1), 2);
        for (int n = 2; n <= 25; ++n)
            EXPECT_EQ(StarManager::bestStars(world(), n), -1) << "level " << n;
    }
};

// The whole path of a level: rules, title, a win at the optimum rated three stars under its
// own key, Next back to where it was started, nothing numbered touched, the stars kept over
// a restart, and the made level itself gone with the run.
TEST_F(MadeLevel, PlaysToAWinAndKeepsItsStarsUnderItsOwnKey) {
    ASSERT_TRUE(play());
    auto& lm = *levelmanager1::instance(world());
    EXPECT_EQ(lm.levelName, kName);
    EXPECT_EQ(lm.levelno, 0);
    EXPECT_EQ(state(), GameStates::RuleState);
    EXPECT_TRUE(obj("Rulespopup").activeSelf());
    EXPECT_EQ(comp<Text>("RulesText").text, made.phrases[kName]["English"].get<std::string>());
    EXPECT_EQ(comp<Text>("Main/GameCanvas/TopBar/LevelTitle").text, "A made crossing");
    EXPECT_EQ(hint().Minumumnoofmovestowingame, made.optimum);
    EXPECT_EQ(made.optimum, 7);
    // The made texts stay for the run when the tables are read again.
    Localization::current(world())->loadTables();
    EXPECT_EQ(Localization::current(world())->text(kName + "/title", "Hindi"), "बनी हुई पहेली");

    playStoredSolution();
    ASSERT_EQ(state(), GameStates::WinState);
    EXPECT_EQ(comp<GameCanvas>("GameCanvas").moves, 7);
    EXPECT_EQ(MadeLevels::bestStars(world(), kStars), 3);
    wait(1.0);
    EXPECT_EQ(StarManager::instance(world())->shownStars(), 3);
    expectNumberedProgressUntouched();

    click("NextButton");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(state(), GameStates::levelsstate);
    EXPECT_FALSE(lm.thisLevel) << "no level after a made one";
    EXPECT_FALSE(obj("WinPopup").activeSelf());
    expectNumberedProgressUntouched();

    frames(1);
    app->restart();
    EXPECT_EQ(MadeLevels::bestStars(world(), kStars), 3) << "kept over a restart";
    EXPECT_FALSE(MadeLevels::has(world(), kName)) << "made levels live for one run";
    EXPECT_FALSE(MadeLevels::play(world(), {.name = kName, .progressKey = kStars}));
    expectNumberedProgressUntouched();

    // A numbered level after a made one is numbered again: its title, its progress.
    levelmanager1::instance(world())->LevelLoader(2);
    frames(1);
    EXPECT_EQ(comp<Text>("Main/GameCanvas/TopBar/LevelTitle").text, "Level 2");
    EXPECT_EQ(levelmanager1::instance(world())->made(), nullptr);
}

// A loss, its reason in the made level's words, take back, undo, the next-crossing hint,
// Replay of the made level itself, a worse win that keeps the better rating, and Back.
TEST_F(MadeLevel, LosesUndoesReplaysAndGoesBackLikeAnyLevel) {
    ASSERT_TRUE(play());
    click("RulesCloseButton");
    // The farmer rows away alone: the wolf is left with the goat.
    tap("Farmer");
    cross();
    wait(2.5);
    ASSERT_EQ(state(), GameStates::FailedState);
    EXPECT_NE(comp<Text>("ReasonText").text.find("Goat"), std::string::npos)
        << comp<Text>("ReasonText").text;

    // Take back: before the losing crossing, the farmer on bank 1 again (the counter never
    // goes down).
    click("TakeBackButton");
    wait(0.5);
    EXPECT_NE(state(), GameStates::FailedState);
    EXPECT_TRUE(ch("Farmer").charatshor1);
    EXPECT_EQ(comp<GameCanvas>("GameCanvas").moves, 1);

    // The next-crossing hint solves from here: it seats the crew of an optimal first crossing,
    // which the player rows; Undo brings them back.
    logFrom = log().lines().size();
    InputController::ONNUDGE.in(world()).raise();
    frames(2);
    EXPECT_TRUE(loggedSince("Nudge: 7 crossings to win"));
    cross();
    EXPECT_EQ(comp<GameCanvas>("GameCanvas").moves, 2);
    EXPECT_FALSE(ch("Goat").charatshor1) << "the nudge's crew is the farmer and the goat";
    comp<CrossingHistory>("Managers").Undo();
    wait(0.5);
    EXPECT_TRUE(ch("Goat").charatshor1);
    EXPECT_TRUE(ch("Farmer").charatshor1);

    // Replay starts the made level again, not a numbered one.
    levelmanager1::instance(world())->OnReplay();
    frames(1);
    wait(0.6);
    EXPECT_EQ(levelmanager1::instance(world())->levelName, kName);
    EXPECT_EQ(state(), GameStates::playstate);

    // Two wasted crossings: 9 moves against 7, two stars; the record had none.
    tap("Farmer");
    tap("Goat");
    cross();
    cross();
    tap("Goat");
    tap("Farmer");
    frames(1);
    playStoredSolution();
    ASSERT_EQ(state(), GameStates::WinState);
    EXPECT_EQ(MadeLevels::bestStars(world(), kStars), 2);
    levelmanager1::instance(world())->OnReplay();
    frames(1);
    wait(0.6);
    playStoredSolution();
    EXPECT_EQ(MadeLevels::bestStars(world(), kStars), 3);
    levelmanager1::instance(world())->OnReplay();
    frames(1);
    wait(0.6);
    click("Main/GameCanvas/TopBar/BackButton");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(state(), GameStates::levelsstate);
    EXPECT_EQ(MadeLevels::bestStars(world(), kStars), 3);
    expectNumberedProgressUntouched();
}

TEST_F(MadeLevel, ALevelMadeUnderAnotherNameOrNotRegisteredIsRefused) {
    EXPECT_THROW(MadeLevels::add(world(), "made/test/other", made), std::invalid_argument);
    EXPECT_FALSE(MadeLevels::has(world(), "made/test/other"));
    EXPECT_FALSE(MadeLevels::play(world(), {.name = "made/test/other", .progressKey = kStars}));
    EXPECT_EQ(levelmanager1::instance(world())->made(), nullptr);
    EXPECT_EQ(MadeLevels::optimum(world(), kName), 7);
}

}  // namespace
}  // namespace fl::test
