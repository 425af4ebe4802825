// Puzzle descriptions: read with errors naming the field, solved on the value, and made into
// level files that the game loads and the checker proves. The descriptions of the shipped
// levels (content/puzzles) must give back each level's puzzle: the same verdict on every
// crossing the level can reach, and the same optimum.
#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "app/core/check.hpp"
#include "app/core/make_level.hpp"
#include "game/crossing/Description.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;
using crossing::DescriptionError;

// Gives the whole file as one text; a path that cannot be opened gives an empty text, not an
// error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every position `a` reaches, each with every crew its boat's bank could send (refused ones
// too): the verdict, the arrival and the reasons must be the same in `b`. Empty when they are.
std::string differences(const crossing::Puzzle& a, const crossing::Puzzle& b) {
    using namespace crossing;
    // A crew is a mask of positions in the cast, and the walk below uses the same mask for both
    // puzzles. That makes sense only when size, order and names agree, so these are compared
    // first.
    if (a.size() != b.size())
        return "cast of " + std::to_string(a.size()) + " against " + std::to_string(b.size());
    for (int i = 0; i < a.size(); ++i)
        if (a.characters[static_cast<std::size_t>(i)].name !=
            b.characters[static_cast<std::size_t>(i)].name)
            return "character " + std::to_string(i) + " is " +
                   a.characters[static_cast<std::size_t>(i)].name + " against " +
                   b.characters[static_cast<std::size_t>(i)].name;
    if (!(a.start() == b.start())) return "the start differs";
    // Breadth first from the common start. `seen` keeps the hashes of the states met, and the walk
    // ends when the queue is empty or 50,000 hashes are known, which bounds the time a large
    // puzzle can take.
    std::deque<CrossingState> queue{a.start()};
    std::unordered_set<std::uint64_t> seen{a.start().hash()};
    while (!queue.empty() && seen.size() < 50'000) {
        const CrossingState s = queue.front();
        queue.pop_front();
        // Those on the boat's side: bank1 itself, or its complement cut down to the cast. With
        // four characters and bank1 = 0011, a boat on bank 2 gives 1100; without the cut, the
        // complement would also set bits that belong to nobody.
        const Mask here = s.boat1 ? s.bank1 : ~s.bank1 & a.everyone();
        // Visits every subset of `here`, from the full set down: for 101 the crews are 101, 100,
        // 001 and 000. The loop has no condition of its own because the empty crew must be judged
        // too; the test at the end of the body stops it there, since a further step from 0 would
        // wrap round to `here` and never end.
        for (Mask crew = here;; crew = (crew - 1) & here) {
            CrossingState x, y;
            const Verdict va = judgeCrossing(a, s, crew, x);
            const Verdict vb = judgeCrossing(b, s, crew, y);
            std::string what;
            // The checks go from coarse to fine and stop at the first kind that differs. Reasons
            // come last, once the counts are known to agree, so one index is valid for both lists;
            // if several reasons differ, the last of them is named. The winning rule is compared
            // for won crossings only.
            if (va.outcome != vb.outcome || va.refusal != vb.refusal)
                what = "verdict";
            else if (!(x == y))
                what = "arrival";
            else if (va.outcome == Outcome::Won && va.winner != vb.winner)
                what = "winning rule";
            else if (va.count != vb.count)
                what = "number of reasons";
            else
                for (std::size_t i = 0; i < va.count; ++i)
                    if (!(va.reasons[i] == vb.reasons[i]) ||
                        reasonKey(a, va.reasons[i]) != reasonKey(b, vb.reasons[i]))
                        what = "reason " + std::to_string(i);
            if (!what.empty())
                return what + " differs for crew " + std::to_string(crew) + " from bank1 " +
                       std::to_string(s.bank1) +
                       (s.boat1 ? " (boat on bank 1)" : " (boat on bank 2)");
            // Any other outcome, a win included, ends its branch. Both puzzles have agreed on the
            // arrival by now, so following the one of `a` covers `b` as well.
            if (va.outcome == Outcome::Goes) {
                // The settled state is what gets hashed and queued, so arrivals that settle to the
                // same state are walked once.
                const CrossingState next = settled(x);
                if (seen.insert(next.hash()).second) queue.push_back(next);
            }
            if (crew == 0) break;
        }
    }
    return {};
}

TEST(PuzzleDescription, FaultsNameTheirField) {
    // Shared by the cases that are about something other than the cast. Neither character has a
    // weight, and the last case relies on that: with a limit of 100 the fault is at
    // cast[0].weight.
    const std::string cast =
        R"("cast": [{"name": "Farmer", "look": "farmer"}, {"name": "Goat", "look": "goat", "rows": false}])";
    struct Case {
        std::string text;
        // The exact path the error must carry: names joined by dots, list positions in brackets
        // counted from 0. So rules[1].Weak[1] is the second name in the second rule's Weak list,
        // an empty key appears as a pair of quotes, and "(description)" stands for the text as a
        // whole.
        std::string field;
    } cases[] = {
        {"{", "(description)"},
        {"[1, 2]", "(description)"},
        {R"({"seats": 2, )" + cast + R"(, "rules": [{"type": "win"}]})", "title"},
        {R"({"title": "T", "seats": 7, )" + cast + R"(, "rules": [{"type": "win"}]})", "seats"},
        {R"({"title": "T", "seats": "2", )" + cast + R"(, "rules": [{"type": "win"}]})", "seats"},
        {R"({"title": "T", "seats": 2.5, )" + cast + R"(, "rules": [{"type": "win"}]})", "seats"},
        {R"({"title": "T", "seats": 1e300, )" + cast + R"(, "rules": [{"type": "win"}]})", "seats"},
        {R"({"title": "T", "seats": -18446744073709551615, )" + cast +
             R"(, "rules": [{"type": "win"}]})",
         "seats"},
        {R"({"title": "T", "seats": 2, "limit": 90, )" + cast + R"(, "rules": [{"type": "win"}]})",
         "limit"},
        {R"({"title": "T", "seats": 2, "cast": [], "rules": [{"type": "win"}]})", "cast"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A"}], "rules": [{"type": "win"}]})",
         "cast[0].look"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A/B", "look": "goat"}], "rules": [{"type": "win"}]})",
         "cast[0].name"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A", "look": "goat", "rows": 1}], "rules": [{"type": "win"}]})",
         "cast[0].rows"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A", "look": "goat", "speed": 1}], "rules": [{"type": "win"}]})",
         "cast[0].speed"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A", "look": "goat"}, {"name": "A", "look": "goat"}], "rules": [{"type": "win"}]})",
         "cast[1].name"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A", "look": "goat", "saviour": ["B"], "Notcompatible": [["A"]]}], "rules": [{"type": "win"}]})",
         "cast[0].saviour[0]"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A", "look": "goat", "Notcompatible": [["A", 3]]}], "rules": [{"type": "win"}]})",
         "cast[0].Notcompatible[0][1]"},
        {R"({"title": "T", "seats": 2, )" + cast + R"(, "rules": []})", "rules"},
        {R"({"title": "T", "seats": 2, "": 1, )" + cast + R"(, "rules": [{"type": "win"}]})",
         R"("")"},
        {R"({"title": "T", "seats": 2, )" + cast +
             R"(, "rules": [{"type": "win"}, {"type": "Fly"}]})",
         "rules[1].type"},
        {R"({"title": "T", "seats": 2, )" + cast +
             R"(, "rules": [{"type": "win"}, {"type": "Greaternowin", "Dominant": ["Goat"], "Weak": ["Farmer", "Wolf"]}]})",
         "rules[1].Weak[1]"},
        {R"({"title": "T", "seats": 2, )" + cast +
             R"(, "rules": [{"type": "win"}, {"type": "Greaternowin", "Dominant": ["Goat"]}]})",
         "rules[1].Weak"},
        {R"({"title": "T", "seats": 2, )" + cast +
             R"(, "rules": [{"type": "win"}, {"type": "Greaternowin", "Dominant": [], "Weak": [], "Strong": []}]})",
         "rules[1].Strong"},
        {R"({"title": "T", "seats": 2, )" + cast +
             R"(, "rules": [{"type": "leastmovesGameOver", "Minimummovesallowed": -3}, {"type": "win"}]})",
         "rules[0].Minimummovesallowed"},
        {R"({"title": "T", "seats": 4, )" + cast +
             R"(, "rules": [{"type": "TimeGame"}, {"type": "win"}]})",
         "rules[0]"},
        {R"({"title": "T", "seats": 2, )" + cast +
             R"(, "rules": [{"type": "Boysgirlswincondition"}]})",
         "rules[0]"},
        {R"({"title": "T", "seats": 2, "limit": 100, )" + cast + R"(, "rules": [{"type": "win"}]})",
         "cast[0].weight"},
    };
    // Among the seats cases are numbers that no int can hold. They must be refused before any
    // conversion: -18446744073709551615 taken modulo 2^64 would be 1, which is a valid number of
    // seats.
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Reaching the line after this call means that nothing was thrown. An exception of
            // another type is not caught here and fails the test.
            crossing::parseDescription(c.text);
            ADD_FAILURE() << "read without a fault";
        } catch (const DescriptionError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
}

TEST(PuzzleDescription, SolvesOnTheValue) {
    // The farmer, the wolf, the goat and the cabbage: 7 crossings; without the farmer rowing,
    // nobody can.
    const std::string base = R"({"title": "River", "seats": 2, "cast": [
        {"name": "Farmer", "look": "farmer"},
        {"name": "Wolf", "look": "wolf", "rows": false},
        {"name": "Goat", "look": "goat", "rows": false,
         "saviour": ["Farmer"], "Notcompatible": [["Wolf"]]},
        {"name": "Cabbage", "look": "cabbage", "rows": false,
         "saviour": ["Farmer"], "Notcompatible": [["Goat"]]}],
      "rules": [{"type": "win"}, {"type": "Savior", "charachters": ["Goat", "Cabbage"]}]})";
    const auto d = crossing::parseDescription(base);
    // The search is bounded by descriptionCap; `solved` has to be tested before the crews mean
    // anything.
    const auto s = crossing::solve(d.puzzle, descriptionCap);
    ASSERT_TRUE(s.solved);
    EXPECT_EQ(s.crews.size(), 7u);
    // Bits follow the order of the cast, Farmer 0 and Goat 2, so the first crew is 0101. Every
    // solution must open this way: any other crew the farmer can take leaves the goat with the
    // wolf or the cabbage while he is away.
    EXPECT_EQ(s.crews.front(),
              crossing::bit(0) | crossing::bit(2));  // the farmer takes the goat first

    std::string stuck = base;
    // 16 is the length of the replaced text, `"look": "farmer"`, quotes and space included; change
    // one and the other must follow. Were the text not found, replace would throw and fail the
    // test.
    stuck.replace(stuck.find(R"("look": "farmer")"), 16, R"("look": "farmer", "rows": false)");
    EXPECT_FALSE(crossing::solve(crossing::parseDescription(stuck).puzzle, descriptionCap).solved);

    // A one-seat boat cannot bring a passenger over at all.
    std::string one = base;
    // 10 is the length of `"seats": 2`. The farmer is the only one who rows, so he fills the
    // single seat on each trip.
    one.replace(one.find(R"("seats": 2)"), 10, R"("seats": 1)");
    EXPECT_FALSE(crossing::solve(crossing::parseDescription(one).puzzle, descriptionCap).solved);
}

// The real content with the levels of the level list made by make-level from `puzzles` (level
// 1 from the first, ...; the rest of the 25 from their shipped descriptions) and the texts it
// makes in a table of their own.
void madeContent(const fs::path& dir, const std::vector<fs::path>& puzzles = {}) {
    const fs::path real = FERRY_CONTENT_DIR;
    for (auto& e : fs::directory_iterator(real)) {
        auto name = e.path().filename();
        // These two folders get files written into them below. Were they links like the rest,
        // those files would land in the shipped content.
        if (name == "levels" || name == "i18n") continue;
        fs::create_directory_symlink(e.path(), dir / name);
    }
    fs::create_directories(dir / "levels");
    fs::create_directories(dir / "i18n");
    fs::copy_file(real / "levels/list.json", dir / "levels/list.json");
    for (const char* t : {"ui.json", "levels.json", "ads.json"})
        fs::create_symlink(real / "i18n" / t, dir / "i18n" / t);
    // With five puzzles, levels 1 to 5 come from puzzles[0] to puzzles[4], and levels 6 to 25 from
    // the shipped descriptions. All 25 are needed because the copied list is the shipped one.
    for (std::size_t n = 1; n <= 25; ++n) {
        const std::string stem = "Level" + std::to_string(n);
        const fs::path from =
            n <= puzzles.size() ? puzzles[n - 1] : real / "puzzles" / (stem + ".json");
        const auto d = crossing::parseDescription(readFile(from));
        // The links above must be in place before this call, as makeLevel is given this same
        // folder as its content.
        const MadeLevel made = makeLevel(d, "levels/" + stem, dir);
        std::ofstream(dir / "levels" / (stem + ".json")) << levelText(made.level);
        // Runs once for each level on the same file, so made.json gathers the phrases of all of
        // them.
        mergePhrases(dir / "i18n/made.json", made.phrases);
    }
}

struct ShippedDescriptions : ::testing::Test {
    // Made once for the suite, because building 25 levels for each test would be slow; tests may
    // read this folder but must not change it. A pointer lets the suite's own set-up and tear-down
    // decide how long it lives.
    static inline TempDir* content = nullptr;
    static void SetUpTestSuite() {
        content = new TempDir;
        madeContent(content->path);
    }
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }
    // Not static, so each test starts with an empty data folder.
    TempDir data;
    AppOptions options(const fs::path& dir) {
        AppOptions o;
        o.contentDir = dir;
        o.dataDir = data.path;
        return o;
    }
};

// Each level is compared in three forms: the shipped file, its description as parsed, and the
// level made from that description. The first comparison finds a wrong description; when it passes
// and the second fails, the difference came in while the level was made or loaded.
TEST_F(ShippedDescriptions, GiveBackEachLevelsPuzzle) {
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::string stem = "Level" + std::to_string(n);
        std::string err;
        const auto shipped = levelPuzzle(options(FERRY_CONTENT_DIR), n, &err);
        // ASSERT leaves the whole test, not just this round: there is no puzzle to dereference,
        // and later levels are not looked at.
        ASSERT_TRUE(shipped) << err;
        auto described = crossing::parseDescription(
                             readFile(fs::path(FERRY_CONTENT_DIR) / "puzzles" / (stem + ".json")),
                             shipped->levelName)
                             .puzzle;
        EXPECT_EQ(differences(*shipped, described), "");
        const auto made = levelPuzzle(options(content->path), n, &err);
        ASSERT_TRUE(made) << err;
        EXPECT_EQ(differences(*shipped, *made), "");
    }
}

// The optimum found for the made level and the number stored in it are both held against the
// shipped level's optimum. Comparing the two with each other would let a level pass that agrees
// with itself on a wrong number.
TEST_F(ShippedDescriptions, MadeLevelsAreProvedWithTheShippedOptimum) {
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelCheck shipped = checkLevel(options(FERRY_CONTENT_DIR), n);
        const LevelCheck made = checkLevel(options(content->path), n);
        std::string faults;
        for (auto& f : made.faults) faults += f + "\n";
        EXPECT_TRUE(made.ok()) << faults;
        // Both must hold a value before they are dereferenced below.
        ASSERT_TRUE(shipped.optimum && made.optimum);
        EXPECT_EQ(*made.optimum, *shipped.optimum);
        EXPECT_EQ(made.stored, *shipped.optimum);
    }
}

// Boats of every size, a cast beginning on both banks, defaults the level file must spell out
// (who the time budget waits for): the level made is the puzzle described, and proved.
TEST_F(ShippedDescriptions, MadeLevelIsThePuzzleDescribed) {
    const fs::path dir = fixtures() / "puzzles";
    // The order gives the level numbers: one_seat.json becomes level 1 and six_seats.json level 5.
    const std::vector<fs::path> puzzles = {dir / "one_seat.json", dir / "river.json",
                                           dir / "six_missionaries.json", dir / "night.json",
                                           dir / "six_seats.json"};
    TempDir made;
    madeContent(made.path, puzzles);
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        SCOPED_TRACE(puzzles[i].filename().string());
        // Parsed under the same name that madeContent gives the level, so both sides of the
        // comparison are called alike.
        const auto d =
            crossing::parseDescription(readFile(puzzles[i]), "levels/Level" + std::to_string(n));
        std::string err;
        const auto loaded = levelPuzzle(options(made.path), n, &err);
        ASSERT_TRUE(loaded) << err;
        EXPECT_EQ(differences(d.puzzle, *loaded), "");
        const LevelCheck c = checkLevel(options(made.path), n);
        std::string faults;
        for (auto& f : c.faults) faults += f + "\n";
        EXPECT_TRUE(c.ok()) << faults;
        ASSERT_TRUE(c.optimum);
        // Two counts of the shortest solution must agree: the checker's on the loaded level, and
        // solve's on the description, with one crew for each crossing.
        EXPECT_EQ(static_cast<std::size_t>(*c.optimum),
                  crossing::solve(d.puzzle, descriptionCap).crews.size());
    }
}

// A budget of one minute or one crossing reads in the singular in the texts made for it.
TEST(MakeLevel, TextsSayOneMinuteAndOneCrossingInTheSingular) {
    // One traveller, one minute to cross, one minute given and one crossing allowed: every number
    // in the made texts is 1, and each budget is still just enough.
    const auto d = crossing::parseDescription(
        R"({"title": "Dash", "seats": 1, "cast": [{"name": "Father", "look": "father", "timetaken": 1}],
            "rules": [{"type": "win"}, {"type": "TimeGame"}, {"type": "Timetakenwincondition", "giventime": 1},
                      {"type": "leastmovesGameOver", "Minimummovesallowed": 1}]})");
    const MadeLevel made = makeLevel(d, "levels/Level1", FERRY_CONTENT_DIR);
    std::string english;
    // A phrase without English adds an empty line here instead of throwing.
    for (auto& [key, words] : made.phrases.items()) english += words.value("English", "") + "\n";
    // The full stops belong to the search: without them "within 1 minute" would also be found in
    // "within 1 minutes".
    for (const char* said : {"within 1 minute.", "at most 1 crossing.", "more than 1 crossing."})
        EXPECT_NE(english.find(said), std::string::npos) << said << " is not in:\n" << english;
    for (const char* wrong : {"1 minutes", "1 crossings"})
        EXPECT_EQ(english.find(wrong), std::string::npos) << wrong << " in:\n" << english;
}

TEST(MakeLevel, RefusesWhatItCannotShow) {
    TempDir none;
    struct Case {
        // The weight fault names the character, cast.A.weight, where the faults of parsing give a
        // position such as cast[0].weight.
        std::string text, field;
    } cases[] = {
        // No badge picture for this weight.
        {R"({"title": "T", "seats": 2, "limit": 100, "cast": [{"name": "A", "look": "father", "weight": 70}],
             "rules": [{"type": "win"}]})",
         "cast.A.weight"},
        {R"({"title": "T", "seats": 2, "cast": [{"name": "A", "look": "goat", "rows": false}], "rules": [{"type": "win"}]})",
         "(description)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Parsing and making share one try, so a case passes whichever of the two raises the
            // expected error.
            makeLevel(crossing::parseDescription(c.text), "levels/Level1", FERRY_CONTENT_DIR);
            ADD_FAILURE() << "made a level";
        } catch (const DescriptionError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
}

}  // namespace
}  // namespace fl::test
