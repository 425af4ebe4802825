// Share codes: every puzzle the game ships or generates comes back the same from its code, and
// every damaged or foreign code is refused with its own message, never read as another puzzle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/crossing/Generate.hpp"
#include "game/crossing/Grade.hpp"
#include "game/crossing/MakeLevel.hpp"
#include "game/crossing/ShareCode.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;
using crossing::ShareFault;

// The bound handed to the solver and the decoder. A bound that is too small turns a good puzzle
// into TooBig, as the call with 50 further down shows, so the other tests use one far above that.
constexpr std::size_t cap = 4'000'000;

// A path that cannot be opened gives an empty string and no error here.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directory iteration has no defined order, so the paths are sorted to keep the order of checks
// the same from run to run.
std::vector<fs::path> shippedDescriptions() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(fs::path(FERRY_CONTENT_DIR) / "puzzles"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The code of `text`, decoded: the same description, the same puzzle, the same optimum.
void expectRoundTrip(const std::string& text, std::size_t longest) {
    // The path is text to Description to code to SharedPuzzle, then back through JSON to a second
    // Description. Comparisons use descriptionJson(d) and not the raw text, since spacing and key
    // order in the text are no part of the puzzle.
    const crossing::Description d = crossing::parseDescription(text);
    const std::string code = crossing::encodeShareCode(d);
    SCOPED_TRACE(code);
    EXPECT_LE(code.size(), longest);
    const crossing::SharedPuzzle back = crossing::decodeShareCode(code, cap);
    // In a helper, ASSERT leaves only the helper. The caller's loop goes on to the next puzzle,
    // and the traces say which one failed.
    ASSERT_TRUE(back.ok()) << crossing::shareFaultText(back.fault) << " " << back.detail;
    EXPECT_EQ(back.description, crossing::descriptionJson(d));
    const crossing::Description again = crossing::parseDescription(back.description.dump());
    // The key compares the parsed puzzles themselves, beyond the equality of their JSON.
    EXPECT_EQ(crossing::canonicalKey(again.puzzle), crossing::canonicalKey(d.puzzle));
    const auto solved = crossing::solve(d.puzzle, cap);
    // The optimum is the number of crews in the solution, one per crossing. It is worked out here
    // from the original puzzle, so a decoder that solved something else would be noticed.
    EXPECT_EQ(back.optimum, static_cast<int>(solved.crews.size()));
    // The text the decoder prints reads back as the same description.
    EXPECT_EQ(crossing::descriptionJson(
                  crossing::parseDescription(crossing::descriptionText(back.description))),
              back.description);
}

TEST(ShareCode, EveryShippedDescriptionComesBackFromItsCode) {
    const auto files = shippedDescriptions();
    // Without this floor, an empty folder would let the loop pass with nothing checked.
    ASSERT_GE(files.size(), 25u);
    for (auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        expectRoundTrip(readFile(f), 120);
    }
}

TEST(ShareCode, EveryGeneratedPuzzleComesBackFromItsCode) {
    const Catalogue c = generate(3);
    ASSERT_GT(c.puzzles.size(), 50u);
    for (auto& p : c.puzzles) {
        // Generated puzzles have no file name, so the whole description is put in the trace to
        // make a failure repeatable.
        SCOPED_TRACE(p.description.dump());
        expectRoundTrip(p.description.dump(), 160);
    }
}

// What the usual names and the table's looks do not cover is spelled out, and still comes back.
TEST(ShareCode, UnusualNamesLooksTitlesAndListOrdersComeBack) {
    // Mixes forms a compact encoding could lose: a title outside ASCII, a look the table does not
    // know, a weight of 0, and a list that repeats Strongest and names Kid16 ahead of it.
    const std::string text = R"({
      "title": "Ünïcode, punctuation & 42 — नदी",
      "seats": 2,
      "limit": 100,
      "cast": [
        {"name": "Strongest", "look": "strongest_man", "weight": 90},
        {"name": "Zed_9", "look": "not_in_the_table", "weight": 0, "bank": 2, "rows": false},
        {"name": "Kid15", "look": "kid", "weight": 30, "objval": 7},
        {"name": "Kid16", "look": "kid", "weight": 30, "timetaken": 60}
      ],
      "rules": [
        {"type": "win"},
        {"type": "kingandpawn", "list": ["Kid16", "Strongest", "Strongest"]},
        {"type": "leastmovesGameOver", "Minimummovesallowed": 10000}
      ]
    })";
    const crossing::Description d = crossing::parseDescription(text);
    const auto back = crossing::decodeShareCode(crossing::encodeShareCode(d), cap);
    ASSERT_TRUE(back.ok()) << crossing::shareFaultText(back.fault) << " " << back.detail;
    EXPECT_EQ(back.description, crossing::descriptionJson(d));
    // Zed_9 is second in the text above but stands at index 3 here, so the cast's order is not
    // that of the text. Code that looks up cast members by index has to go by the description's
    // order.
    EXPECT_EQ(back.description["cast"][3]["look"], "not_in_the_table");
    EXPECT_EQ(back.optimum, 5);
}

// Takes a bare file name from the puzzles folder. The code is built anew at each call, so tests
// must derive positions from its length and not rely on fixed strings.
std::string codeOf(const std::string& file) {
    return crossing::encodeShareCode(
        crossing::parseDescription(readFile(fs::path(FERRY_CONTENT_DIR) / "puzzles" / file)));
}

TEST(ShareCode, AnyOneCharacterChangedIsCaught) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (const char* file : {"Level4.json", "Level19.json"}) {
        const std::string code = codeOf(file);
        for (std::size_t i = 0; i < code.size(); ++i)
            for (char c : alphabet + "=. ") {
                // Putting the same character back would leave a good code, which must decode and
                // so cannot be part of this check.
                if (c == code[i]) continue;
                std::string bad = code;
                bad[i] = c;
                const auto r = crossing::decodeShareCode(bad, cap);
                EXPECT_FALSE(r.ok()) << file << " with " << c << " at " << i << ": " << bad;
                // Spaces are left out because the decoder tolerates them in pasted codes, which
                // makes this a shortened code and not an altered one. Newer is not among the
                // accepted faults: a version character changed by itself must not pass as a real
                // newer code.
                if (i >= 2 && c != ' ') {  // past the prefix: the checksum's catch
                    EXPECT_TRUE(r.fault == ShareFault::Damaged || r.fault == ShareFault::CutShort ||
                                r.fault == ShareFault::NotACode)
                        << bad;
                }
            }
    }
}

TEST(ShareCode, EveryShortenedOrLengthenedCodeIsRefused) {
    const std::string code = codeOf("Level19.json");
    // Stops one short of the full length, which would be valid. The expected fault goes by length:
    // 0 characters is Empty, 1 to 4 is NotACode, and from 5 on the start is recognised and the
    // answer is CutShort.
    for (std::size_t n = 0; n < code.size(); ++n) {
        const auto r = crossing::decodeShareCode(code.substr(0, n), cap);
        SCOPED_TRACE(code.substr(0, n));
        EXPECT_EQ(r.fault, n == 0  ? ShareFault::Empty
                           : n < 5 ? ShareFault::NotACode
                                   : ShareFault::CutShort);
    }
    // Runs up to and including code.size(), so an extra character appended at the very end is
    // tried too.
    for (std::size_t i = 0; i <= code.size(); ++i) {
        std::string longer = code;
        longer.insert(i, "A");
        EXPECT_FALSE(crossing::decodeShareCode(longer, cap).ok()) << longer;
    }
}

TEST(ShareCode, BadCodesAreRefusedEachWithItsOwnMessage) {
    const std::string good = codeOf("Level4.json");
    // Cuts off the five characters in front and the four at the end: a code of 40 characters gives
    // the 31 from index 5 to 35. framedShareCode can then wrap the same body under another
    // version.
    const std::string body = good.substr(5, good.size() - 9);
    // The only member of the cast cannot row, so no crossing is possible. Encoding still succeeds;
    // the refusal comes when the code is decoded.
    const std::string unsolvable = crossing::encodeShareCode(crossing::parseDescription(R"({
      "title": "Nobody rows", "seats": 2,
      "cast": [{"name": "Goat", "look": "goat", "rows": false}], "rules": [{"type": "win"}]})"));
    // The expected fault may depend on the code itself. Swapping characters 10 and 11 changes
    // nothing when they are equal, so None is expected then; the changed character becomes y if it
    // was already x. Rows built with framedShareCode have an intact frame, so they test the checks
    // on version and contents.
    struct Case {
        const char* what;
        std::string code;
        ShareFault fault;
    } cases[] = {
        {"nothing", "  \n", ShareFault::Empty},
        {"random text", "hello, is this the ferry?", ShareFault::NotACode},
        {"random symbols", "q8Zr-0aP_LmN3xYvT2", ShareFault::NotACode},
        {"our prefix, then junk", "FL1 this is not it", ShareFault::NotACode},
        {"cut short", good.substr(0, good.size() - 3), ShareFault::CutShort},
        {"one changed", good.substr(0, 10) + (good[10] == 'x' ? 'y' : 'x') + good.substr(11),
         ShareFault::Damaged},
        {"two swapped", good.substr(0, 10) + good[11] + good[10] + good.substr(12),
         good[10] == good[11] ? ShareFault::None : ShareFault::Damaged},
        {"a newer version", crossing::framedShareCode('2', body), ShareFault::Newer},
        {"a much newer version", crossing::framedShareCode('k', body), ShareFault::Newer},
        {"version 0", crossing::framedShareCode('0', body), ShareFault::Damaged},
        {"intact, but no puzzle", crossing::framedShareCode('1', "AAAA"), ShareFault::NotAPuzzle},
        {"intact, bits left over", crossing::framedShareCode('1', body + "Q"),
         ShareFault::NotAPuzzle},
        {"unsolvable", unsolvable, ShareFault::Unsolvable},
        {"pasted with spaces", " " + good.substr(0, 8) + "\n" + good.substr(8) + " ",
         ShareFault::None},
        {"pasted as a page address", "https://example.org/ferry/#p=" + good, ShareFault::None},
    };
    // Used to find duplicates: insert() returns false in its second member when the value is
    // already there. The keys are used again below for the phrase table.
    std::set<std::string> texts, keys;
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.code);
        const auto r = crossing::decodeShareCode(c.code, cap);
        EXPECT_EQ(r.fault, c.fault) << crossing::shareFaultText(r.fault);
        if (!r.ok()) {
            EXPECT_TRUE(r.description.is_null()) << "a refused code gives no puzzle";
            EXPECT_FALSE(crossing::shareFaultText(r.fault).empty());
        }
    }
    // A puzzle beyond the bound says so, rather than unsolvable.
    EXPECT_EQ(crossing::decodeShareCode(codeOf("Level21.json"), 50).fault, ShareFault::TooBig);
    // Lists the refusals by hand, leaving out None. A fault added to the enum is not checked for
    // its own text, key and translations until it is added here too.
    for (auto f :
         {ShareFault::Empty, ShareFault::NotACode, ShareFault::CutShort, ShareFault::Damaged,
          ShareFault::Newer, ShareFault::NotAPuzzle, ShareFault::Unsolvable, ShareFault::TooBig}) {
        EXPECT_TRUE(texts.insert(crossing::shareFaultText(f)).second) << "two faults, one text";
        EXPECT_TRUE(keys.insert(crossing::shareFaultKey(f)).second);
    }
    // Each in the player's languages.
    const auto table = readPhraseTable(fs::path(FERRY_CONTENT_DIR) / "i18n" / "ui.json");
    for (auto& k : keys) {
        // Must stop the test, since the lines below index the table by this key. There, a language
        // without an entry yields the default empty string and fails the expectation.
        ASSERT_TRUE(table.contains(k)) << k;
        EXPECT_FALSE(table[k].value("English", "").empty()) << k;
        EXPECT_FALSE(table[k].value("Hindi", "").empty()) << k;
    }
}

}  // namespace
}  // namespace fl::test
