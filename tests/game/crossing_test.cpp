// The crossing as a value, without any scene: the boat's conditions, the order in which the
// rules of one crossing decide, and the reasons they give.
#include <gtest/gtest.h>

#include <unordered_set>

#include "game/crossing/Crossing.hpp"

namespace crossing {
namespace {

Character person(const char* name, bool rower = false, int weight = 0) {
    Character c;
    c.name = name;
    c.rower = rower;
    c.weight = weight;
    return c;
}

// Farmer 0 (rows), Wolf 1, Goat 2, Cabbage 3; two seats; the farmer protects the goat from
// the wolf and the cabbage from the goat; everybody across wins.
Puzzle farmer() {
    Puzzle p;
    p.levelName = "levels/Level4";
    p.characters = {person("Farmer", true), person("Wolf"), person("Goat"), person("Cabbage")};
    p.characters[2].saviour = {0};
    p.characters[2].notCompatible = {{1}};
    p.characters[3].saviour = {0};
    p.characters[3].notCompatible = {{2}};
    p.seats = 2;
    p.rules.push_back(Savior{{2, 3}});
    p.rules.push_back(win{{0, 1, 2, 3}});
    return p;
}

TEST(CrossingValue, TheBoatsOwnConditionsRefuseACrossingBeforeAnyRuleJudges) {
    Puzzle p = farmer();
    const CrossingState start = p.start();
    struct Row {
        const char* what;
        Mask crew;
        Refusal refusal;
    };
    for (const Row& r : {Row{"nobody aboard", 0, Refusal::Empty}, Row{"nobody who rows", bit(1), Refusal::NoRower},
                         Row{"more than the seats", bit(0) | bit(1) | bit(2), Refusal::TooMany},
                         Row{"the farmer and the goat", bit(0) | bit(2), Refusal::None}}) {
        CrossingState after;
        const Verdict v = judgeCrossing(p, start, r.crew, after);
        EXPECT_EQ(v.refusal, r.refusal) << r.what;
        EXPECT_EQ(v.outcome == Outcome::Refused, r.refusal != Refusal::None) << r.what;
    }
    // Somebody on the other bank cannot board.
    CrossingState there = start;
    there.bank1 &= ~bit(1);
    CrossingState after;
    EXPECT_EQ(judgeCrossing(p, there, bit(0) | bit(1), after).refusal, Refusal::NotHere);
    // A weight level: the load must stay within 1 to 100.
    p.rules.push_back(LoadLimit{});
    p.characters[0].weight = 60;
    p.characters[2].weight = 40;
    p.characters[1].weight = 41;
    EXPECT_EQ(judgeCrossing(p, start, bit(0) | bit(2), after).refusal, Refusal::None) << "exactly 100";
    EXPECT_EQ(judgeCrossing(p, start, bit(0) | bit(1), after).refusal, Refusal::Load) << "101";
}

// The bounds the boat in the scene asks about too: an empty load and one over 100 stay.
TEST(CrossingValue, TheLoadLimitHoldsFromOneToAHundredAndOnlyWhereTheLevelHasIt) {
    struct Row {
        bool limited;
        int load;
        Refusal refusal;
    };
    for (const Row& r :
         {Row{true, 0, Refusal::Load}, Row{true, 1, Refusal::None}, Row{true, 100, Refusal::None},
          Row{true, 101, Refusal::Load}, Row{true, -5, Refusal::Load}, Row{false, 0, Refusal::None},
          Row{false, 250, Refusal::None}}) {
        if (r.limited) {
            EXPECT_EQ(judgeLoad(LoadLimit{}, r.load), r.refusal) << r.load;
        }
        // The same through a level's rules: one rower of that weight asks to set off.
        Puzzle p;
        p.characters = {person("Boatman", true)};
        p.characters[0].weight = r.load;
        p.seats = 1;
        if (r.limited) p.rules.push_back(LoadLimit{});
        EXPECT_EQ(refusal(p, p.start(), bit(0)), r.refusal) << r.limited << " " << r.load;
    }
    // The scales come before the rower test: an overloaded crew without a rower is refused
    // for its load, as the boat in the scene weighs before it looks for a rower.
    Puzzle p;
    p.characters = {person("Goat"), person("Boatman", true)};
    p.characters[0].weight = 120;
    p.seats = 2;
    p.rules.push_back(LoadLimit{});
    EXPECT_EQ(refusal(p, p.start(), bit(0)), Refusal::Load);
    EXPECT_STREQ(ruleName(p.rules.back()), "weightlevel");
}

TEST(CrossingValue, TheArrivalKeepsItsPassengersAboardAndCountsTheMove) {
    const Puzzle p = farmer();
    CrossingState after;
    const Verdict v = judgeCrossing(p, p.start(), bit(0) | bit(2), after);
    EXPECT_EQ(v.outcome, Outcome::Goes);
    EXPECT_EQ(after.bank1, bit(1) | bit(3));
    EXPECT_EQ(after.aboard, bit(0) | bit(2));
    EXPECT_FALSE(after.boat1);
    EXPECT_EQ(after.moves, 1);
    EXPECT_EQ(settled(after).aboard, 0u);
}

TEST(CrossingValue, ALossNamesTheCharactersAndTheRuleAndBeatsAClaimedWin) {
    Puzzle p = farmer();
    CrossingState after;
    // The farmer rows the cabbage: the wolf is left with the goat.
    Verdict v = judgeCrossing(p, p.start(), bit(0) | bit(3), after);
    ASSERT_EQ(v.outcome, Outcome::Lost);
    ASSERT_EQ(v.count, 1);
    EXPECT_EQ(v.reasons[0].rule, 0);
    EXPECT_STREQ(ruleName(p.rules[v.reasons[0].rule]), "Savior");
    EXPECT_EQ(v.reasons[0].who, 2);
    EXPECT_EQ(v.reasons[0].by, 1);
    EXPECT_EQ(reasonKey(p, v.reasons[0]), "levels/Level4GameoverWolf");
    EXPECT_EQ(v.shown(), &v.reasons[0]);
    // The last crossing, with the farmer and the goat, wins.
    CrossingState last;
    last.bank1 = bit(0) | bit(2);
    last.boat1 = true;
    v = judgeCrossing(p, last, bit(0) | bit(2), after);
    EXPECT_EQ(v.outcome, Outcome::Won);
    EXPECT_EQ(v.winner, 1);
    // A rule that judges first condemns the same arrival: a loss found on it stands.
    p.rules.insert(p.rules.begin(), TwoMomGamOver{{3}});
    p.characters[3].saviour = {1};  // the wolf guards the cabbage now, and he is across too
    v = judgeCrossing(p, last, bit(0) | bit(2), after);
    EXPECT_EQ(v.outcome, Outcome::Won) << "the wolf is there";
    p.characters[3].saviour = {-1};  // a guard that is nobody is never there
    v = judgeCrossing(p, last, bit(0) | bit(2), after);
    ASSERT_EQ(v.outcome, Outcome::Lost) << "a condemned arrival is never won";
    EXPECT_EQ(v.reasons[0].text, Reason::Text::LeftWith);
    EXPECT_EQ(v.reasons[0].who, 3);
    EXPECT_EQ(v.reasons[0].by, 2);
}

TEST(CrossingValue, TheMoveLimitDecidesWhileTheBoatIsUnderWaySoNoArrivalRuleSpeaks) {
    Puzzle p = farmer();
    p.rules.push_back(leastmovesGameOver{0});
    CrossingState after;
    const Verdict v = judgeCrossing(p, p.start(), bit(0) | bit(3), after);
    ASSERT_EQ(v.outcome, Outcome::Lost);
    ASSERT_EQ(v.count, 1) << "the wolf's reason is never written";
    EXPECT_STREQ(ruleName(p.rules[v.reasons[0].rule]), "leastmovesGameOver");
}

TEST(CrossingValue, TimeIsAddedInRuleOrderAndTheBudgetReadsIt) {
    Puzzle p;
    p.levelName = "levels/Level6";
    p.characters = {person("Kid", true), person("Grandpa", true)};
    p.characters[0].crossingTime = 1;
    p.characters[1].crossingTime = 8;
    p.seats = 2;
    p.rules.push_back(TimeGame{2, true, true});
    p.rules.push_back(Timetakenwincondition{8, {0, 1}});
    CrossingState after;
    Verdict v = judgeCrossing(p, p.start(), bit(0) | bit(1), after);
    EXPECT_EQ(after.time, 8) << "as long as the slower one";
    EXPECT_EQ(v.outcome, Outcome::Won) << "equal to the budget wins";
    p.rules[1] = Timetakenwincondition{7, {0, 1}};
    v = judgeCrossing(p, p.start(), bit(0) | bit(1), after);
    ASSERT_EQ(v.outcome, Outcome::Lost);
    EXPECT_EQ(v.reasons[0].text, Reason::Text::TooSlow);
    EXPECT_EQ(v.reasons[0].number, 8);
    EXPECT_EQ(v.reasons[0].limit, 7);
}

TEST(CrossingValue, TheNextCrossingStartsAShortestWinFromWhereverThePlayerStands) {
    Puzzle p = farmer();
    NextCrossing n = nextCrossing(p, p.start());
    ASSERT_TRUE(n.found);
    EXPECT_EQ(n.crew, bit(0) | bit(2)) << "the farmer takes the goat";
    EXPECT_EQ(n.crossings, 7);
    // The goat across and the farmer back: he rows alone or with wolf or cabbage; 5 to go.
    CrossingState mid;
    mid.bank1 = bit(0) | bit(1) | bit(3);
    mid.aboard = bit(0);
    n = nextCrossing(p, mid);
    ASSERT_TRUE(n.found);
    EXPECT_EQ(n.crossings, 5);
    EXPECT_TRUE(n.crew == (bit(0) | bit(1)) || n.crew == (bit(0) | bit(3)));
    // A budget already spent: nothing wins any more.
    p.rules.push_back(leastmovesGameOver{6});
    mid.moves = 2;
    EXPECT_FALSE(nextCrossing(p, mid).found) << "2 made and 5 to go is more than 6";
    mid.moves = 1;
    EXPECT_TRUE(nextCrossing(p, mid).found);
    // A cap too small to decide says so.
    const NextCrossing capped = nextCrossing(p, p.start(), 2);
    EXPECT_FALSE(capped.found);
    EXPECT_TRUE(capped.capped);
}

TEST(CrossingValue, StatesHashApartWhenAnyPartDiffers) {
    CrossingState a;
    a.bank1 = 0b1011;
    std::unordered_set<std::uint64_t> hashes{a.hash()};
    for (auto change : {+[](CrossingState& s) { s.bank1 ^= 1; }, +[](CrossingState& s) { s.aboard = 2; },
                        +[](CrossingState& s) { s.boat1 = false; }, +[](CrossingState& s) { s.time = 3; },
                        +[](CrossingState& s) { s.moves = 1; }}) {
        CrossingState b = a;
        change(b);
        EXPECT_NE(b, a);
        EXPECT_TRUE(hashes.insert(b.hash()).second);
    }
    static_assert(sizeof(CrossingState) <= 20, "a position stays small");
}

}  // namespace
}  // namespace crossing
