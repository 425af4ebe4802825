/*
 * Plays real levels to their end and checks when a win is declared, who is taken off the boat, and
 * how the move count turns into stars that are stored and shown on the map. A test loads a level
 * with start, moves characters with board, rows, then reads the game state, the characters' places
 * and the log. The log shows the order of events, so a test calls markLog just before the part it
 * wants counted. The threshold test skips the puzzle and sets the move count and the fewest-moves
 * figure directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/flow/win.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Winning : GameFixture {
    // The 0.6 s leaves room for the characters to record their start places, which happens 0.2 s
    // into a level.
    void start(int level) {
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
        wait(0.6);
    }
    // The first lookup has to happen while the character still stands on Shore1; later calls
    // return the stored reference wherever it has gone. Entries are matched by name alone, not by
    // level, so a test that replays a level clears the list first.
    CharacterMovement& ch(const std::string& name) {
        // Characters are found from where they started, so a reference outlives their moves.
        auto it = std::find_if(characters.begin(), characters.end(),
                               [&](auto& c) { return c->object().name() == name; });
        if (it != characters.end()) return **it;
        Object& o = found(level().find("Shore1/" + name), "character " + name + " on bank 1");
        characters.emplace_back(&found(o.getComponent<CharacterMovement>(), "CharacterMovement on " + name));
        return *characters.back();
    }
    // Boarding and leaving are the same request, so a name already in the boat gets off. All names
    // act within one frame, and a seat left in that frame becomes free only at the boat's next
    // refresh, which the closing frame allows.
    void board(std::initializer_list<const char*> names) {
        for (auto* n : names) ch(n).MoveCharacter();
        frames(1);
    }
    std::string place(const std::string& name) { return placeOf(ch(name)); }
    StarManager& stars() { return *StarManager::instance(world()); }
    std::size_t logFrom = 0;
    void markLog() { logFrom = log().lines().size(); }
    // Compares whole lines, so counting "Gamewon" does not pick up "Gamewon: True". The min keeps
    // the starting point inside the log if it has become shorter than the mark.
    int logCount(const std::string& line) {
        auto& l = log().lines();
        return static_cast<int>(
            std::count(l.begin() + static_cast<long>(std::min(logFrom, l.size())), l.end(), line));
    }
    std::vector<Ref<CharacterMovement>> characters;

    // Level 3 in its optimum of five crossings.
    void solveLevel3() {
        board({"Son", "Daughter"});
        cross();
        board({"Daughter"});
        cross();
        // Back at bank 1 the son gets off and the father gets on in the same frame. The son's seat
        // still counts as taken, but the one the daughter left before the last crossing is free.
        board({"Son", "Father"});
        cross();
        board({"Father", "Daughter"});
        cross();
        board({"Son"});
        cross();
    }
};

TEST_F(Winning, TheWinComesHalfASecondAfterTheArrivalAndTheFirstStarATenthLater) {
    start(1);
    markLog();
    board({"Boatman"});
    InputController::ONRUN.in(world()).raise();
    double setOff = world().time();
    // The loop gives up after three seconds, so a check that never comes fails the timing below
    // instead of hanging the test.
    frames(1);
    while (logCount("Gamewon: True") == 0 && world().time() < setOff + 3) frames(1);
    double arrived = world().time();
    EXPECT_NEAR(arrived - setOff, 1.5, 1e-6);
    // the check, the taps and the announcement, in that order
    auto& l = log().lines();
    auto at = [&](const std::string& s) {
        return std::find(l.begin() + static_cast<long>(logFrom), l.end(), s) - l.begin();
    };
    EXPECT_LT(at("Gamewon: True"), at("charcahter will Move to shore"));
    EXPECT_LT(at("charcahter will Move to shore"), at("Gamewon"));
    EXPECT_EQ(place("Boatman"), "bank2");
    EXPECT_EQ(boat().load(), 0);
    while (GameManager::GetState(world()) != GameStates::WinState && world().time() < arrived + 2)
        frames(1);
    EXPECT_NEAR(world().time() - arrived, 0.5, 1e-6);
    EXPECT_EQ(audio().count("Win_Sound"), 1);
    double won = world().time();
    while (stars().shownStars() == 0 && world().time() < won + 2) frames(1);
    EXPECT_NEAR(world().time() - won, 0.1, 1e-6);
}

TEST_F(Winning, OneCharacterLeftOnBankOneIsNoWin) {
    start(3);
    markLog();
    board({"Son", "Daughter"});
    cross();
    EXPECT_EQ(logCount("Gamewon: False"), 1);
    EXPECT_EQ(logCount("Gamewon"), 0);
    // Twice the half second between arrival and win, so a win that was merely late would show
    // here.
    wait(1);
    EXPECT_NE(GameManager::GetState(world()), GameStates::WinState);
    EXPECT_EQ(place("Son"), "boat") << "no taps without a win";
}

// The win takes the last passengers off the boat and nobody else: a character already
// standing on bank 2 stays there even when a seat is free.
TEST_F(Winning, OnlyTheSeatedCharactersAreTakenOffTheBoat) {
    start(3);
    // The father and the daughter already stand on bank 2; the son crosses alone.
    for (auto* n : {"Father", "Daughter"}) {
        auto& c = ch(n);
        // Sets by hand what a crossing and a landing would leave behind: the parent, the place on
        // bank 2 and the side flag. The lookup above must come first, because ch searches Shore1.
        c.object().setParent(c.ground2.get());
        c.object().setPosition(c.finalpos->position());
        c.charatshor1 = false;
    }
    board({"Son"});
    markLog();
    cross();
    EXPECT_EQ(logCount("Gamewon"), 1);
    EXPECT_EQ(place("Son"), "bank2");
    EXPECT_EQ(place("Father"), "bank2");
    EXPECT_EQ(place("Daughter"), "bank2");
    EXPECT_EQ(boat().load(), 0);
    EXPECT_EQ(audio().count("Tap_Sound"), 2) << "one tap to board, one to leave";
    wait(0.6);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::WinState);
}

TEST_F(Winning, TheStoredSolutionOfLevelThreeEarnsThreeStars) {
    start(3);
    solveLevel3();
    for (auto* n : {"Father", "Son", "Daughter"}) EXPECT_EQ(place(n), "bank2") << n;
    // The win comes 0.5 s after the arrival, the first star 0.1 s later and the third within
    // another 0.4 s, so all are in after about 1.0 s.
    wait(1.5);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::WinState);
    EXPECT_EQ(stars().shownStars(), 3);
}

// Levels won by their own rule (the time budget, the two groups) are rated like the others,
// and the best rating is kept for the map.
TEST_F(Winning, EveryWinIsRatedWhicheverRuleWonIt) {
    for (int n : {3, 6, 17, 22}) {
        SCOPED_TRACE("level " + std::to_string(n));
        start(n);
        playStoredSolution();
        ASSERT_EQ(GameManager::GetState(world()), GameStates::WinState);
        EXPECT_EQ(stars().shownStars(), 3);
        EXPECT_EQ(StarManager::bestStars(world(), n), 3);
        EXPECT_EQ(comp<Text>("WinMovesText").text,
                  "Moves: " + std::to_string(GameCanvas::instance(world())->moves) +
                      "   Fewest: " + std::to_string(level().getComponent<levelhint>()->Minumumnoofmovestowingame));
        levelmanager1::instance(world())->backbutton();
        frames(1);
    }
    // The answer is -1 and not 0, because zero stars is a rating in its own right, as with 15
    // moves against 7.
    EXPECT_EQ(StarManager::bestStars(world(), 4), -1) << "never won";
}

TEST_F(Winning, TheBestRatingIsKeptAndShownOnTheMapButton) {
    auto look = [&](int star) { return comp<Image>("Main/LevelCanvas/Map/Content/LevelButton2/MapStars/MapStar" + std::to_string(star)).sprite; };
    EXPECT_FALSE(obj("Main/LevelCanvas/Map/Content/LevelButton2/MapStars").activeSelf()) << "not won yet";
    // Two extra crossings (five moves against three) give two stars; then three; then
    // a worse result again does not lower the record.
    for (auto [extra, best] : {std::pair{true, 2}, {false, 3}, {true, 3}}) {
        start(2);
        characters.clear();
        if (extra) {
            board({"Boatman"});
            cross();
            cross();
            // Takes the boatman off again at bank 1. Left aboard, he would be put ashore by the
            // next board call instead of crossing with the girl.
            board({"Boatman"});
        }
        board({"Boatman", "Girl"});
        cross();
        board({"Girl"});
        cross();
        board({"Boy"});
        cross();
        wait(1.0);
        ASSERT_EQ(GameManager::GetState(world()), GameStates::WinState);
        EXPECT_EQ(StarManager::bestStars(world(), 2), best);
        levelmanager1::instance(world())->backbutton();
        frames(1);
        EXPECT_TRUE(obj("Main/LevelCanvas/Map/Content/LevelButton2/MapStars").activeInHierarchy());
        EXPECT_EQ(comp<Image>("LevelButton2").sprite, "art/map/level_button_done");
        EXPECT_EQ(look(best), "art/ui/star");
        // A full record has no fourth star to look at; below that, the star after the last earned
        // one must be empty.
        if (best < 3) {
            EXPECT_EQ(look(best + 1), "art/ui/star_empty");
        }
    }
    frames(1);
    boot();
    EXPECT_EQ(comp<Image>("Main/LevelCanvas/Map/Content/LevelButton2/MapStars/MapStar3").sprite, "art/ui/star") << "kept over a restart";
}

TEST_F(Winning, ACrossingDuringADemonstrationNeverWins) {
    start(1);
    // The check still runs and logs its result during a demonstration; the taps, the announcement
    // and the win state are what must not follow.
    level().getComponent<levelhint>()->hintRunning = true;
    markLog();
    board({"Boatman"});
    cross();
    EXPECT_EQ(logCount("Gamewon: True"), 1);
    EXPECT_EQ(logCount("Gamewon"), 0);
    EXPECT_EQ(place("Boatman"), "boat");
    wait(1);
    EXPECT_NE(GameManager::GetState(world()), GameStates::WinState);
}

TEST_F(Winning, AWinDisabledAndEnabledAgainNoLongerChecks) {
    start(1);
    auto* w = level().getComponent<win>();
    w->setEnabled(false);
    w->setEnabled(true);
    markLog();
    board({"Boatman"});
    cross();
    // Neither result is logged, so the check itself no longer runs, unlike in a demonstration,
    // where it runs without consequences.
    EXPECT_EQ(logCount("Gamewon: True"), 0);
    EXPECT_EQ(logCount("Gamewon: False"), 0);
}

// Thresholds x, x + ceil(x/2) and 2x, with the count of stars at and just past each.
TEST_F(Winning, StarsFollowTheMovesAgainstTheSolutionsCrossings) {
    struct Case {
        int x, moves, stars;
    };
    start(1);
    auto* hint = level().getComponent<levelhint>();
    ASSERT_NE(hint, nullptr);
    // For x = 7 the limits are 7, 7 + 4 = 11 and 14, so 11 moves earn two stars, 12 earn one and
    // 15 none. For x = 1 they are 1, 2 and 2, which leaves no count that earns exactly one star.
    for (Case c : {Case{7, 7, 3}, Case{7, 8, 2}, Case{7, 11, 2}, Case{7, 12, 1}, Case{7, 14, 1},
                   Case{7, 15, 0}, Case{4, 4, 3}, Case{4, 6, 2}, Case{4, 7, 1}, Case{4, 8, 1},
                   Case{4, 9, 0}, Case{1, 1, 3}, Case{1, 2, 2}, Case{1, 3, 0}, Case{0, 1, 0},
                   Case{9, 14, 2}, Case{9, 19, 0}}) {
        // Clears the stars of the previous case, which would otherwise be counted with this one's.
        stars().Disableallstars();
        hint->Minumumnoofmovestowingame = c.x;
        GameCanvas::instance(world())->moves = c.moves;
        stars().Star();
        wait(1.5);
        EXPECT_EQ(stars().shownStars(), c.stars) << "x " << c.x << ", moves " << c.moves;
    }
    // These read the limits left by the last case in the table, x = 9: 9, 9 + 5 and 18. A new last
    // case changes all three.
    EXPECT_FLOAT_EQ(stars().minimumMoves(), 9.0f);
    EXPECT_FLOAT_EQ(stars().twoStarMoves(), 14.0f);
    EXPECT_FLOAT_EQ(stars().oneStarMoves(), 18.0f);
}

TEST_F(Winning, StarsAppearOneAfterAnotherGrowingAndHideShrinking) {
    start(1);
    GameCanvas::instance(world())->moves = 1;
    stars().Star();
    EXPECT_EQ(stars().shownStars(), 1) << "the first star at once";
    wait(0.2);
    EXPECT_EQ(stars().shownStars(), 2);
    wait(0.2);
    EXPECT_EQ(stars().shownStars(), 3);
    wait(2);
    Object& star = obj("Star3");
    EXPECT_NEAR(star.localScale().x, 1.0f, 1e-4);
    stars().Disableallstars();
    // The count drops at once, while the shrinking to half size checked below still takes time.
    EXPECT_EQ(stars().shownStars(), 0);
    wait(1.1);
    EXPECT_NEAR(star.localScale().x, 0.5f, 1e-4);
}

// Hiding the stars while they are still coming in keeps them hidden.
TEST_F(Winning, HiddenStarsStayHiddenWhenTheRatingWasStillShowingThem) {
    start(1);
    GameCanvas::instance(world())->moves = 1;
    stars().Star();
    // Stops midway: the third star is not due yet, and the two-second wait below outlasts the
    // roughly 0.4 s that a full rating needs.
    wait(0.1);
    stars().Disableallstars();
    wait(2);
    EXPECT_EQ(stars().shownStars(), 0);
}

}  // namespace
}  // namespace fl::test
