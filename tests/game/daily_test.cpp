/*
 * Checks the calendar arithmetic behind the daily crossing, then the puzzles picked from it. Dates
 * become day numbers and come back, so the later tests can walk runs of days by adding to a
 * number. Each puzzle depends on its date alone, with no scene or saved state, and is compared by
 * its key. The last test parses the description again, grades it and builds a level, so three
 * optima must agree.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/core/game_app.hpp"
#include "game/crossing/Daily.hpp"
#include "game/crossing/Description.hpp"
#include "game/crossing/MakeLevel.hpp"

namespace fl::test {
namespace {

// Going through the day number carries month ends, years and leap days: 2026-12-01 plus 31 is
// 2027-01-01.
DailyDate plus(DailyDate d, int days) {
    return dateOfDay(dayNumber(d) + days);
}

TEST(DailyCalendar, DaysCountAndReadAsTheCalendarDoes) {
    struct Case {
        DailyDate date;
        int number;
        int weekday;  // 0 Monday
    };
    // Day 0 is a Thursday, hence weekday 3. 2000 has a 29 February and 2100 has none, so both
    // century rules are covered.
    for (auto c : {Case{{1970, 1, 1}, 0, 3}, Case{{2000, 2, 29}, 11016, 1},
                   Case{{2027, 1, 2}, 20820, 5}, Case{{2028, 2, 29}, 21243, 1},
                   Case{{2100, 3, 1}, 47541, 0}, Case{{9999, 12, 31}, 2932896, 4}}) {
        EXPECT_EQ(dayNumber(c.date), c.number) << isoDate(c.date);
        EXPECT_EQ(dateOfDay(c.number), c.date) << c.number;
        EXPECT_EQ(weekday(c.date), c.weekday) << isoDate(c.date);
        EXPECT_EQ(parseIsoDate(isoDate(c.date)), c.date);
    }
    // The range runs from before year 0 to past 9999, so negative numbers must survive the round
    // trip too.
    for (int n = -800000; n < 3000000; n += 997) EXPECT_EQ(dayNumber(dateOfDay(n)), n);
    // Unpadded fields, a stray letter and year 0 are refused as well as days the calendar lacks.
    for (const char* bad : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-01-32",
                            "2027-1-2", "20270102", "2027-01-0x", "", "0000-01-01"})
        EXPECT_EQ(parseIsoDate(bad), std::nullopt) << bad;
    // A clock set far back or forward gives a day the daily crossing knows.
    EXPECT_EQ(clampDaily({1970, 1, 1}), (DailyDate{2025, 1, 1}));
    EXPECT_EQ(clampDaily({0, 5, 5}), (DailyDate{2025, 1, 1}));
    EXPECT_EQ(clampDaily({12000, 5, 5}), (DailyDate{9999, 12, 31}));
    EXPECT_EQ(clampDaily({2027, 1, 2}), (DailyDate{2027, 1, 2}));
}

TEST(DailyPuzzles, TheSameDateGivesTheSamePuzzle) {
    for (DailyDate d : {DailyDate{2027, 1, 2}, DailyDate{2031, 7, 19}, DailyDate{1999, 1, 1},
                        DailyDate{9999, 12, 31}}) {
        DailyPuzzle a = dailyPuzzle(d), b = dailyPuzzle(d);
        EXPECT_EQ(a.description.dump(), b.description.dump()) << isoDate(d);
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.date, clampDaily(d));
    }
    // Both dates clamp to 2025-01-01, so they share its puzzle.
    EXPECT_EQ(dailyPuzzle({1999, 1, 1}).key, dailyPuzzle({2025, 1, 1}).key)
        << "a clock set back before the first day";
}

// No puzzle comes back within any 31 days running, over two years and across their turns.
TEST(DailyPuzzles, NoPuzzleComesBackWithinAMonth) {
    const DailyDate first{2026, 12, 1};
    std::vector<std::string> keys;
    std::set<std::string> families;
    for (int i = 0; i < 2 * 366; ++i) {
        DailyPuzzle p = dailyPuzzle(plus(first, i));
        keys.push_back(p.key);
        families.insert(p.family);
    }
    // Each day is compared with the 30 after it, so a key may return on the 31st day at the
    // earliest.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size() && j < i + 31; ++j)
            ASSERT_NE(keys[i], keys[j]) << isoDate(plus(first, static_cast<int>(i))) << " and "
                                        << isoDate(plus(first, static_cast<int>(j)));
    EXPECT_GE(families.size(), 8u) << "the days go round many families";
    // Thirty-one keys in rotation would pass the check above; this floor asks for more variety.
    EXPECT_GE(std::set<std::string>(keys.begin(), keys.end()).size(), 100u);
}

// Every day of a leap year: the puzzle solved anew from its description lies in the band, and
// the level made from it stores a shortest solution of that length.
TEST(DailyPuzzles, EveryDayOfAYearIsSolvableAndWithinTheBand) {
    std::map<std::string, int> made;  // key -> optimum of the level made from it
    for (int i = 0; i < 366; ++i) {
        const DailyDate day = plus({2028, 1, 1}, i);
        DailyPuzzle p = dailyPuzzle(day);
        SCOPED_TRACE(isoDate(day) + " " + p.family);
        crossing::Description d =
            crossing::parseDescription(p.description.dump(), "made/daily/" + isoDate(day));
        // Graded from the parsed text, not taken from p.grade, which is compared with it below.
        crossing::Grade g = crossing::grade(d.puzzle, descriptionCap);
        ASSERT_TRUE(DailyBand::holds(g, static_cast<int>(d.cast.size())));
        EXPECT_GE(g.optimum, DailyBand::minOptimum);
        EXPECT_LE(g.optimum, DailyBand::maxOptimum);
        EXPECT_TRUE(g.losses > 0 || g.deadEnds > 0) << "not trivial";
        EXPECT_EQ(g.optimum, p.grade.optimum);
        // A level is made once per key; later days with that key check their own grade against the
        // stored optimum.
        if (!made.count(p.key))
            made[p.key] = makeLevel(d, "made/daily/" + isoDate(day), defaultContentDir()).optimum;
        EXPECT_EQ(made[p.key], g.optimum);
    }
}

}  // namespace
}  // namespace fl::test
