/*
 * Tests rules that decide by amounts or by who is aboard: gold per bank, the boat's crew, summed
 * crossing times and the number of moves, plus one rule that only writes to the log. Each fixture
 * sets values and lists before begin(). Arrival rules are driven by OnBoatMoved, arrive() or
 * ArrivalJudgement, while the move limit and the wolf rule are tested by letting frames pass. The
 * time rule keeps its sum in timetaken from one crossing to the next, so tests can preset it.
 */
#include <gtest/gtest.h>

#include "game/hints/levelhint.hpp"
#include "game/rules/ObjectGo.hpp"
#include "game/rules/StrongestManGo.hpp"
#include "game/rules/TimeGame.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/rules/leastmovesGameOver.hpp"
#include "game/rules/wolfandchildwincondition.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/Timetaken.hpp"
#include "game/world/objects.hpp"
#include "rules_bench.hpp"

namespace fl::test {
namespace {

using Places = std::initializer_list<std::pair<const char*, At>>;

struct Coins : RuleBench {
    void make() {
        for (auto* n : {"Thief1", "Thief2"}) add(n);
        add<objects>("Bag1").objval = 8;
        add<objects>("Bag2").objval = 5;
        auto& r = rule<ObjectGo>();
        r.people = refs({"Thief1", "Thief2"});
        r.objects = refs({"Bag1", "Bag2"});
        named("levels/Level14");
        begin();
    }
};

struct CoinsKeptRow {
    const char* what;
    Places places;
    const char* reason;
};
// Thief2's own bag is Bag2, worth 5. With it, 5 is not more than 5 and play goes on; with Bag1, 8
// is more than 5 and the attempt is lost. In the third row 13 coins lie on bank 2 without a thief,
// which is no loss. In the last row Thief2 is with Bag1 on bank 1, hence the left-bank sentence.
const CoinsKeptRow kCoinsKeptRows[] = {
    {"equal: thief 2 with its own bag", {{"Thief2", At::Bank2}, {"Bag2", At::Bank2}}, ""},
    {"thief 2 with the bigger bag",
     {{"Thief2", At::Bank2}, {"Bag1", At::Bank2}},
     "On the right bank, the thieves were left with 8 coins of gold, more than their own bags hold "
     "(5): they ran off "
     "with it."},
    {"coins without a thief", {{"Bag1", At::Bank2}, {"Bag2", At::Bank2}}, ""},
    {"both banks break it: bank 1 is reported",
     {{"Thief1", At::Bank2}, {"Bag1", At::Bank1}, {"Bag2", At::Bank2}, {"Thief2", At::Bank1}},
     "On the left bank, the thieves were left with 8 coins of gold, more than their own bags hold "
     "(5): they ran off "
     "with it."},
};

struct CoinsKept : Coins, ::testing::WithParamInterface<CoinsKeptRow> {};

TEST_P(CoinsKept, ThievesMayKeepCoinsWorthAtMostTheirOwnBags) {
    const CoinsKeptRow& c = GetParam();
    make();
    for (auto& [n, a] : c.places) put(n, a);
    EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
    if (*c.reason) {
        EXPECT_EQ(reason(), c.reason);
        EXPECT_TRUE(logged("Game Over - Thief  has run away with more coins than their original amount!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CoinsKept, ::testing::ValuesIn(kCoinsKeptRows), rowName<CoinsKeptRow>);

TEST_F(Coins, TheJudgedBankIsHappyTheOtherJealousAndEveryCrossingIsJudged) {
    make();
    arrange({{"Thief2", At::Bank2}, {"Bag1", At::Bank2}});
    obj("RowButton").setActive(true);
    int sounds = audio().count("Failed_State");
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_FALSE(obj("RowButton").activeSelf());
    EXPECT_TRUE(logged("totalValueOfPersonAtShore2 < totalValueAtShore2"));
    EXPECT_TRUE(anim("Thief2").getBool("ishappy"));
    EXPECT_FALSE(anim("Thief2").getBool("isjealous"));
    EXPECT_TRUE(anim("Thief1").getBool("isjealous"));
    EXPECT_FALSE(anim("Thief1").getBool("ishappy"));
    // 1.9 and 0.15 seconds add up to 2.05, so the two waits bracket a loss two seconds after the
    // arrival.
    wait(1.9);
    EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState);
    wait(0.15);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds + 1);
    // No latch: the next crossing is judged again.
    GameManager::instance(world())->SetState(GameStates::playstate);
    // Blanking the label makes sure that the sentence read below was written by the second
    // crossing.
    GameManager::instance(world())->GOReason("");
    EXPECT_EQ(arrive(), GameStates::FailedState);
    EXPECT_EQ(reason(),
              "On the right bank, the thieves were left with 8 coins of gold, more than their own "
              "bags hold (5): they ran "
              "off with it.");
    // The designer's own sentence stays in the debug log.
    EXPECT_TRUE(logged("The money at shore 2 is more than theifs original Value"));
}

struct Strongest : RuleBench {
    void make(int seats) {
        // The bench already has a level, so it is taken away before build(seats) makes one whose
        // boat has the wanted number of seats. Figures and rule are added afterwards, to the new
        // level.
        level->setActive(false);
        world().destroy(level);
        build(seats);
        named("levels/Level16");
        for (auto* n : {"Strongest", "Man1", "Man2"}) add(n);
        rule<StrongestManGo>().boat = Ref<Object>(boat);
        begin();
    }
};

struct StrongestCrewRow {
    int seats;
    std::vector<const char*> crew;
    bool lost;
};
// With two seats one man may cross, whether Strongest or Man1, and a pair fails. With three seats
// Man1 alone fails and so does Man1 with Man2, while Strongest with Man1 passes.
const StrongestCrewRow kStrongestCrewRows[] = {
    {2, {"Strongest", "Man1"}, true},  {2, {"Man1", "Man2"}, true}, {2, {"Man1"}, false},
    {2, {"Strongest"}, false},         {3, {"Man1"}, true},         {3, {"Strongest", "Man1"}, false},
    {3, {"Man1", "Man2"}, true},
};

struct StrongestCrew : Strongest, ::testing::WithParamInterface<StrongestCrewRow> {};

TEST_P(StrongestCrew, TheCrewIsJudgedByTheBoatsChildren) {
    const StrongestCrewRow& c = GetParam();
    make(c.seats);
    for (auto* n : c.crew) put(n, At::Boat2);
    obj("RowButton").setActive(true);
    movboat::OnBoatMoved.in(world()).raise();
    // Decided within the check: no scene.
    EXPECT_EQ(GameManager::GetState(world()) == GameStates::FailedState, c.lost);
    if (c.lost) {
        EXPECT_EQ(reason(), "The boat cannot carry that crew: the strongest man must be aboard, alone or with just one other man.");
        EXPECT_TRUE(logged("GameOver"));
        EXPECT_TRUE(obj("RowButton").activeSelf()) << "no scene: the row button is left alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StrongestCrew, ::testing::ValuesIn(kStrongestCrewRows), [](const auto& info) {
    std::string n = std::to_string(info.param.seats) + "Seats";
    for (auto* c : info.param.crew) n += c;
    return n;
});

struct Timed : RuleBench {
    Timetakenwincondition* t = nullptr;
    levelhint* hint = nullptr;
    void make(int budget) {
        add<Timetaken>("Kid").timetaken = 2;
        add<Timetaken>("Grandpa").timetaken = 5;
        auto& g = rule<TimeGame>();
        g.boat = Ref<Object>(boat);
        t = &rule<Timetakenwincondition>();
        hint = &rule<levelhint>();
        t->giventime = budget;
        t->charchater = refs({"Kid", "Grandpa"});
        begin();
    }
};

// Kid takes 2 and Grandpa 5. Together they cost 5, the slower one's time, not 7. Kid alone in the
// boat then adds 2, which makes 7, although Grandpa is on bank 2. The last arrival has nobody
// aboard.
TEST_F(Timed, ACrossingTakesItsSlowerPassengersTime) {
    make(12);
    arrange({{"Kid", At::Boat2}, {"Grandpa", At::Boat2}});
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_EQ(t->timetaken, 5);
    // Back to play by hand, so that the second crossing does not depend on what the first one
    // decided.
    GameManager::instance(world())->SetState(GameStates::playstate);
    arrange({{"Kid", At::Boat1}, {"Grandpa", At::Bank2}});
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_EQ(t->timetaken, 7);
    arrange({{"Kid", At::Bank1}});
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_EQ(t->timetaken, 7) << "an empty boat adds nothing";
}

struct TimedBudgetRow {
    int budget, before;
    bool all;
    GameStates state;
    const char* reason;
    const char* allowed = "";  // the end of the player's sentence
};
// Grandpa rides in each row, so the total is before + 5. 8 + 5 = 13 is over 12 and loses whether
// or not Kid is across; 2 + 5 = 7 is within 12, but Kid is still on bank 1, so play goes on.
const TimedBudgetRow kTimedBudgetRows[] = {
    {12, 7, true, GameStates::WinState, ""},  // 7 + 5 = 12: equal is a win
    {12, 8, true, GameStates::FailedState, " TimeTaken is more than 12 ", "only 12 were allowed."},
    {30, 26, true, GameStates::FailedState, " TimeTaken is more than 30 ", "only 30 were allowed."},
    {12, 8, false, GameStates::FailedState, " TimeTaken is more than 12 ", "only 12 were allowed."},
    {12, 2, false, GameStates::playstate, ""},
    // One minute reads in the singular.
    {1, 0, true, GameStates::FailedState, " TimeTaken is more than 1 ",
     "only 1 minute was allowed."},
};

struct TimedBudget : Timed, ::testing::WithParamInterface<TimedBudgetRow> {};

TEST_P(TimedBudget, WinsWithinTheBudgetAndLosesOverItEvenWhenEverybodyCrossed) {
    const TimedBudgetRow& c = GetParam();
    make(c.budget);
    t->timetaken = c.before;
    arrange({{"Kid", c.all ? At::Bank2 : At::Bank1}, {"Grandpa", At::Boat2}});
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_EQ(GameManager::GetState(world()), c.state);
    if (*c.reason) {
        // The designer's sentence in the debug log; the player reads how long it took.
        EXPECT_TRUE(log().contains(c.reason));
        // The sum is read after the crossing. With before = 8 the expected text is "Too slow: the
        // crossings took 13 minutes, and only 12 were allowed."
        EXPECT_EQ(reason(), "Too slow: the crossings took " + std::to_string(t->timetaken) +
                                " minutes, and " + c.allowed);
    }
}

// Two rows share budget 12 and before 8. Test names must be unique, so the AllCrossed ending tells
// them apart.
INSTANTIATE_TEST_SUITE_P(Rows, TimedBudget, ::testing::ValuesIn(kTimedBudgetRows), [](const auto& info) {
    return "Budget" + std::to_string(info.param.budget) + "After" + std::to_string(info.param.before) +
           (info.param.all ? "AllCrossed" : "");
});

TEST_F(Timed, ADemonstrationsArrivalsAddNoTimeAndDecideNothing) {
    make(12);
    auto& b = *boat->addComponent<movboat>();
    frames(1);
    // 8 + 5 = 13 would exceed the budget of 12, so one counted arrival is enough to lose. The same
    // arrangement is judged during the demonstration and after it, and only the second time is the
    // crossing counted.
    t->timetaken = 8;
    arrange({{"Kid", At::Bank2}, {"Grandpa", At::Boat2}});
    ArrivalJudgement::demonstrationBegins(*hint);
    ArrivalJudgement::judgeArrival(b);
    EXPECT_EQ(t->timetaken, 8);
    wait(1);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::playstate) << "nothing is decided while a hint plays";
    ArrivalJudgement::demonstrationEnds(*hint);
    ArrivalJudgement::judgeArrival(b);
    EXPECT_EQ(t->timetaken, 13) << "the player's own crossing counts again";
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
}

// 9 moves of 9 allowed pass and the tenth loses. With the state back in play and 11 moves, still
// over the limit, no second loss or sound follows.
TEST_F(RuleBench, TheMoveLimitAllowsItsCountAndLosesOnceOneMoreIsMade) {
    named("levels/Level8");
    rule<leastmovesGameOver>().Minimummovesallowed = 9;
    begin();
    GameCanvas::instance(world())->moves = 9;
    frames(2);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::playstate);
    int sounds = audio().count("Failed_State");
    GameCanvas::instance(world())->moves = 10;
    frames(1);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(reason(), "That was more than 9 crossings.");
    GameManager::instance(world())->SetState(GameStates::playstate);
    GameCanvas::instance(world())->moves = 11;
    frames(3);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::playstate) << "it fires once per attempt";
    EXPECT_EQ(audio().count("Failed_State"), sounds + 1);
}

// Farmer in the boat at bank 2 counts as across, so at first only Wolf on bank 1 holds the line
// back. Once Wolf is aboard too the line appears, but the state stays playstate: this rule does
// not win the level.
TEST_F(RuleBench, TheWolfAndChildRuleOnlyWritesALineWhenAllHaveCrossed) {
    add("Farmer");
    add("Wolf");
    rule<wolfandchildwincondition>().players = refs({"Farmer", "Wolf"});
    begin();
    arrange({{"Farmer", At::Boat2}, {"Wolf", At::Bank1}});
    frames(1);
    EXPECT_FALSE(logged("GameWon"));
    put("Wolf", At::Boat2);
    frames(1);
    EXPECT_TRUE(logged("GameWon"));
    EXPECT_EQ(GameManager::GetState(world()), GameStates::playstate);
}

}  // namespace
}  // namespace fl::test
