#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/script.hpp"
#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/ads/AdManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Hint : GameFixture {
    void start(int level) {
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
        wait(0.6);
    }
    void board(std::initializer_list<const char*> names) {
        for (auto* n : names) ch(n).MoveCharacter();
        frames(1);
    }
    std::string place(const std::string& name) { return placeOf(ch(name)); }
    // What a player would check: place, side and position of every character, and the boat.
    struct Arrangement {
        std::vector<std::string> places;
        std::vector<bool> sides;
        std::vector<Vec3> positions;
        Vec3 boatAt;
        bool boatAtShore1;
        int moves;
        int load;
    };
    Arrangement now() {
        Arrangement a;
        for (auto& e : hint().gamechar) {
            if (e->compareTag("boat")) continue;
            a.places.push_back(place(e->name()));
            a.sides.push_back(e->getComponent<CharacterMovement>()->charatshor1);
            a.positions.push_back(e->position());
        }
        a.boatAt = boat().object().position();
        a.boatAtShore1 = boat().boatAtShore1;
        a.moves = GameCanvas::instance(world())->moves;
        a.load = boat().load();
        return a;
    }
    void expectSame(const Arrangement& want, const Arrangement& got) {
        EXPECT_EQ(got.places, want.places);
        EXPECT_EQ(got.sides, want.sides);
        ASSERT_EQ(got.positions.size(), want.positions.size());
        for (std::size_t i = 0; i < got.positions.size(); ++i)
            EXPECT_TRUE(approximatelyEqual(got.positions[i], want.positions[i])) << i;
        EXPECT_TRUE(approximatelyEqual(got.boatAt, want.boatAt));
        EXPECT_EQ(got.boatAtShore1, want.boatAtShore1);
        EXPECT_EQ(got.moves, want.moves);
        EXPECT_EQ(got.load, want.load);
    }
    // The rewarded ad's reward, as the facade delivers it.
    void earnHint() {
        AdManager::Instance(world())->OnRewardedFinished(true);
        wait(0.25);
    }
    void next() { InputController::ONNEXTHINT.in(world()).raise(), frames(1); }
    void previous() { InputController::ONPREVIOUSHINT.in(world()).raise(), frames(1); }
    void close() { InputController::ONSTOP.in(world()).raise(), frames(1); }
    bool tappable(const std::string& name) {
        auto* c = ch(name).object().getComponent<BoxCollider2D>();
        return c && c->enabled();
    }
    bool popupShown() { return obj("DemoPopup").activeInHierarchy(); }
    std::size_t logFrom = 0;
    void markLog() { logFrom = log().size(); }
    int logCount(const std::string& line) {
        auto& l = log().lines();
        return static_cast<int>(
            std::count(l.begin() + static_cast<long>(std::min(logFrom, l.size())), l.end(), line));
    }
};

TEST_F(Hint, TheMinimumIsTheNumberOfBoatStepsOfEachStoredSolution) {
    for (auto [level, optimum] : {std::pair{1, 1}, {2, 3}, {3, 5}, {8, 9}}) {
        start(level);
        EXPECT_EQ(hint().Minumumnoofmovestowingame, optimum) << "level " << level;
        ASSERT_FALSE(hint().steps.empty());
        EXPECT_TRUE(hint().steps.front().boat) << "the first step names the boat, level " << level;
        int boats = 0;
        for (auto& e : hint().gamechar) boats += e && e->compareTag("boat");
        EXPECT_EQ(boats, 1) << "level " << level;
        EXPECT_EQ(hint().gamechar.size(), level == 1 ? 2u : level == 8 ? 5u : 4u);
    }
}

// The count is computed at start, whatever the level data held.
TEST_F(Hint, AnEditorValueOfTheMinimumIsOverwrittenAtStart) {
    Object& o = world().createObject("Solution");
    auto* h = o.addComponent<levelhint>();
    h->Minumumnoofmovestowingame = 42;
    for (int i = 0; i < 11; ++i)
        h->steps.push_back(
            GameStep{i < 7 ? StepType::BoatMovement : StepType::CharacterMovement, {}, {}});
    frames(1);
    EXPECT_EQ(h->Minumumnoofmovestowingame, 7);
    EXPECT_FALSE(h->hintRunning);
}

TEST_F(Hint, StepsAreReadFromLevelData) {
    start(3);
    auto& steps = hint().steps;
    ASSERT_EQ(steps.size(), 15u);
    EXPECT_EQ(steps[0].type, StepType::CharacterMovement);
    EXPECT_EQ(steps[0].character.get(), &ch("Son"));
    EXPECT_EQ(steps[0].boat.get(), &boat());
    EXPECT_EQ(steps[2].type, StepType::BoatMovement);
    EXPECT_FALSE(steps[1].boat) << "only the first character step names the boat";
}

// Taps can come in the level's very first frames, before a delayed record would have run:
// the level start, and every character's home, are what stood before them.
TEST_F(Hint, TheLevelStartIsTakenBeforeAnyInput) {
    levelmanager1::instance(world())->LevelLoader(3);
    std::vector<Vec3> homes;
    for (auto& e : hint().gamechar) homes.push_back(e->position());
    // In the first frame, input comes before the level's components start.
    world().queueTap(ch("Father").object());
    frames(1);
    ASSERT_TRUE(hint().levelStartTaken());
    EXPECT_EQ(place("Father"), "bank1") << "a tap before the character started is not a move";
    world().queueTap(ch("Father").object());
    world().queueTap(ch("Son").object());
    frames(1);
    ASSERT_EQ(place("Father"), "boat");
    ASSERT_EQ(place("Son"), "boat");
    auto start = hint().levelStart();
    ASSERT_EQ(start.size(), hint().gamechar.size());
    for (std::size_t i = 0; i < start.size(); ++i) {
        Object& e = *hint().gamechar[i];
        EXPECT_EQ(start[i].parent.get(), e.compareTag("boat") ? e.parent() : ch("Daughter").ground1.get()) << e.name();
        EXPECT_TRUE(approximatelyEqual(start[i].position, homes[i])) << e.name();
        EXPECT_TRUE(start[i].atShore1) << e.name();
    }
    // Sent back, both stand at home again and can board again: their seats are free.
    board({"Father", "Son"});
    EXPECT_EQ(place("Father"), "bank1");
    EXPECT_EQ(place("Son"), "bank1");
    for (std::size_t i = 0; i < hint().gamechar.size(); ++i)
        EXPECT_TRUE(approximatelyEqual(hint().gamechar[i]->position(), homes[i])) << hint().gamechar[i]->name();
    board({"Father"});
    board({"Son"});
    EXPECT_EQ(place("Father"), "boat");
    EXPECT_EQ(place("Son"), "boat");
    // The demonstration starts from the real level start.
    earnHint();
    for (auto* n : {"Father", "Son", "Daughter"}) EXPECT_EQ(place(n), "bank1") << n;
}

TEST_F(Hint, OpeningPutsTheLevelStartBackAndLocksTheCharacters) {
    start(3);
    board({"Son", "Daughter"});
    cross();
    board({"Daughter"});
    Arrangement before = now();
    Vec3 fatherLocal = ch("Father").object().localPosition();
    Vec3 boatLocal = boat().object().localPosition();
    markLog();
    AdManager::Instance(world())->OnRewardedFinished(true);
    // the jump back is immediate, the popup comes 0.2 s later
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_EQ(place("Daughter"), "bank1");
    EXPECT_TRUE(ch("Son").charatshor1);
    EXPECT_TRUE(boat().boatAtShore1);
    EXPECT_TRUE(approximatelyEqual(boat().object().position(), boat().dock1()));
    EXPECT_EQ(GameCanvas::instance(world())->moves, 0);
    EXPECT_EQ(boat().load(), 0);
    EXPECT_EQ(hint().stepIndex(), -1);
    // the snapshot's lines: entry index and local position
    EXPECT_EQ(logCount("Currentcharachterpositionof0is" + toString(fatherLocal)), 1);
    EXPECT_EQ(logCount("Currentcharachterpositionof3is" + toString(boatLocal)), 1);
    frames(1);
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(tappable("Son"));
    wait(0.2);
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(GameManager::GetState(world()), GameStates::DemoState);
    for (auto* n : {"Father", "Son", "Daughter"}) EXPECT_FALSE(tappable(n)) << n;
    EXPECT_TRUE(boat().object().getComponent<BoxCollider2D>()->enabled())
        << "the boat is not locked";
    close();
    expectSame(before, now());
    for (auto* n : {"Father", "Son", "Daughter"}) EXPECT_TRUE(tappable(n)) << n;
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(GameManager::GetState(world()), GameStates::DemoState)
        << "closing does not change the state";
}

TEST_F(Hint, NextAndPreviousMoveTheIndexAndReverseSteps) {
    start(3);
    earnHint();
    markLog();
    previous();
    EXPECT_EQ(logCount("showprevioussteps"), 0);
    EXPECT_EQ(hint().stepIndex(), -1);
    EXPECT_FALSE(hint().hintRunning);
    next();
    EXPECT_EQ(hint().stepIndex(), 0);
    EXPECT_TRUE(hint().hintRunning);
    EXPECT_EQ(logCount("charcater of step0is about to move"), 1);
    EXPECT_EQ(place("Son"), "boat");
    previous();
    EXPECT_EQ(hint().stepIndex(), -1);
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_TRUE(hint().hintRunning) << "still running after undoing back to the start";
    next();
    next();
    next();
    EXPECT_EQ(logCount("boat of step2is about to move"), 1);
    EXPECT_EQ(hint().stepIndex(), 2);
    EXPECT_TRUE(boat().isboatmoving);
    markLog();
    next();
    previous();
    EXPECT_EQ(hint().stepIndex(), 2) << "presses while the boat crosses are ignored";
    EXPECT_EQ(logCount("RunHint functiom is called"), 0);
    wait(1.6);
    previous();  // the crossing again, back to bank 1: one more move
    EXPECT_EQ(GameCanvas::instance(world())->moves, 2);
    EXPECT_EQ(hint().stepIndex(), 1);
    EXPECT_TRUE(ch("Son").charatshor1);
}

TEST_F(Hint, AStepWithoutItsCharacterIsLoggedAndCountsAsDone) {
    start(3);
    hint().steps[1].character.reset();
    earnHint();
    next();
    markLog();
    next();
    EXPECT_EQ(logCount("step.charachter is null"), 1);
    EXPECT_EQ(hint().stepIndex(), 1);
    EXPECT_EQ(place("Daughter"), "bank1");
    next();
    EXPECT_EQ(hint().stepIndex(), 2);
    EXPECT_EQ(logCount("boat of step2is about to move"), 1);
}

// With no stored solution the demonstration still opens and closes, but next and previous
// have nothing to show: next does not end it.
TEST_F(Hint, AnEmptySolutionOpensAndClosesButStepsNowhere) {
    start(3);
    board({"Son"});
    Arrangement before = now();
    hint().steps.clear();
    earnHint();
    ASSERT_TRUE(popupShown());
    markLog();
    next();
    previous();
    EXPECT_EQ(logCount("currentstepindex-1"), 2);
    EXPECT_EQ(logCount("RunHint functiom is called"), 0);
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(hint().stepIndex(), -1);
    EXPECT_FALSE(tappable("Son"));
    close();
    EXPECT_FALSE(popupShown());
    expectSame(before, now());
    EXPECT_TRUE(tappable("Son"));
}

// Next after the last step ends the demonstration and puts the player's level back.
TEST_F(Hint, TheWholeSolutionThenNextEndsTheDemonstration) {
    start(1);
    board({"Boatman"});
    Arrangement before = now();
    earnHint();
    next();
    next();
    wait(1.6);
    next();
    EXPECT_EQ(place("Boatman"), "bank2");
    EXPECT_TRUE(popupShown());
    next();
    EXPECT_FALSE(hint().hintRunning);
    EXPECT_FALSE(popupShown());
    expectSame(before, now());
    EXPECT_TRUE(tappable("Boatman"));
    wait(1);
    EXPECT_NE(GameManager::GetState(world()), GameStates::WinState);
    // further presses do nothing until a new hint
    next();
    EXPECT_EQ(place("Boatman"), "boat");
}

// Closing while the demonstration's boat crosses: the boat is back at once, it is not moving,
// its load is the player's passengers and the crossing's arrival never comes.
TEST_F(Hint, ClosingDuringADemonstratedCrossingLeavesNothingBehind) {
    start(3);
    board({"Son"});
    Arrangement before = now();
    earnHint();
    next();
    next();
    next();
    ASSERT_TRUE(boat().isboatmoving);
    wait(0.5);
    markLog();
    InputController::ONSTOP.in(world()).raise();  // outside a frame: nothing of the boat's own update yet
    EXPECT_FALSE(boat().isboatmoving);
    EXPECT_FALSE(boat().arrivalDue());
    expectSame(before, now());
    EXPECT_EQ(boat().load(), 50);
    wait(2);
    EXPECT_EQ(logCount("Gamewon: False"), 0);
    EXPECT_TRUE(approximatelyEqual(boat().object().position(), boat().dock1()))
        << "the killed tween stays killed";
    // and the player's legal crossing goes
    cross();
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1);
    EXPECT_FALSE(ch("Son").charatshor1);
    EXPECT_EQ(logCount("Gamewon: False"), 1);
}

// A hint earned while the player's own boat is crossing: that crossing is kept as arrived
// and judged once the player's arrangement is back, not on the demonstration's.
TEST_F(Hint, APlayersCrossingUnderWayIsJudgedAfterTheDemonstration) {
    start(3);
    board({"Son", "Daughter"});
    InputController::ONRUN.in(world()).raise();
    wait(0.5);
    ASSERT_TRUE(boat().isboatmoving);
    markLog();
    earnHint();
    EXPECT_TRUE(approximatelyEqual(boat().object().position(), boat().dock1()));
    wait(1.5);
    EXPECT_EQ(logCount("Gamewon: False"), 0)
        << "the player's crossing is not judged on the level start";
    close();
    EXPECT_TRUE(approximatelyEqual(boat().object().position(), boat().dock2()));
    EXPECT_FALSE(boat().isboatmoving);
    EXPECT_EQ(place("Son"), "boat");
    EXPECT_FALSE(ch("Son").charatshor1);
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1);
    frames(1);
    EXPECT_EQ(logCount("Gamewon: False"), 1);
    board({"Daughter"});
    EXPECT_EQ(place("Daughter"), "bank2");
}

// DemoState entered from elsewhere: closing hides the popup and unlocks taps, and restores
// nothing; the same holds after an earlier demonstration has ended.
TEST_F(Hint, ClosingWithoutADemonstrationRestoresNothing) {
    start(3);
    for (int round = 0; round < 2; ++round) {
        board({"Son"});
        Arrangement before = now();
        GameManager::instance(world())->SetState(GameStates::DemoState);
        ASSERT_TRUE(popupShown());
        hint().hintRunning = true;
        close();
        EXPECT_FALSE(popupShown());
        EXPECT_FALSE(hint().hintRunning);
        expectSame(before, now());
        EXPECT_TRUE(tappable("Son"));
        board({"Son"});
        // a finished demonstration for the second round
        earnHint();
        close();
    }
}

// A second reward while a demonstration is open starts it over from the level start; the
// close still brings back what the player had before the first.
TEST_F(Hint, ASecondHintDuringADemonstrationKeepsThePlayersArrangement) {
    start(3);
    board({"Son", "Daughter"});
    cross();
    board({"Daughter"});
    Arrangement before = now();
    earnHint();
    next();
    next();
    next();
    wait(0.3);
    earnHint();
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_TRUE(approximatelyEqual(boat().object().position(), boat().dock1()));
    EXPECT_EQ(hint().stepIndex(), -1);
    next();
    close();
    expectSame(before, now());
}

TEST_F(Hint, AHintPlayerDisabledAndEnabledAgainNoLongerAnswers) {
    start(1);
    hint().setEnabled(false);
    hint().setEnabled(true);
    earnHint();
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(hint().stepIndex(), 0);
}

TEST_F(Hint, ScriptCommandsForStarsAndAds) {
    struct Case {
        const char* script;
        const char* error;  // part of the message, or "" for success
    };
    for (Case c :
         {Case{"ad reward\n", "no full-screen advertisement is showing"},
          Case{"level 1\nclick RulesCloseButton\nclick HintButton\nad sideways\n", "expected `ad reward|close|fail"},
          Case{"level 1\nclick RulesCloseButton\nad close\n", "no full-screen advertisement is showing"},
          Case{"level 1\nclick RulesCloseButton\nclick HintButton\nad reward\nwait 0.4\nexpect state DemoState\n", ""},
          Case{"level 1\nclick RulesCloseButton\nclick HintButton\nwait 1\nad close\nad close\n",
               "no full-screen advertisement is showing"},
          Case{"level 1\nclick RulesCloseButton\nclick HintButton\nwait 1\nad reward\nwait 0.4\nexpect state DemoState\n",
               ""},
          Case{"expect stars 0\n", ""}, Case{"expect stars 1\n", "expected 1 stars, got 0"},
          Case{"expect stars 4\n", "from 0 to 3"}}) {
        boot();
        ScriptRunner r(*app);
        std::string err;
        int rc = r.runText(c.script, "case", err);
        if (*c.error) {
            EXPECT_EQ(rc, 1) << c.script;
            EXPECT_NE(err.find(c.error), std::string::npos) << c.script << ": " << err;
        } else {
            EXPECT_EQ(rc, 0) << c.script << ": " << err;
        }
    }
}

}  // namespace
}  // namespace fl::test
