#pragma once
// The puzzle as a value: the level's data (`Puzzle`), a position (`CrossingState`) and the
// judgement of one crossing. No scene object is reached from here, so the game, the checker,
// the solver and the hints all judge through the same few functions, at millions a second.
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace crossing {

// Bit i stands for character i, in level order (bank-1 lineup, then bank-2 lineup).
using Mask = std::uint32_t;
constexpr int maxCharacters = 32;
constexpr Mask bit(int i) {
    return Mask{1} << i;
}

// A position between crossings (or just after one, with its passengers still aboard).
struct CrossingState {
    Mask bank1 = 0;   // on the bank-1 side (standing there, or seated while the boat lies there)
    Mask aboard = 0;  // seated in the boat
    bool boat1 = true;
    std::int32_t time = 0;   // crossing time spent, on timed levels
    std::int32_t moves = 0;  // crossings made
    bool onBank1(int i) const { return (bank1 & bit(i)) != 0; }
    bool operator==(const CrossingState&) const = default;
    std::uint64_t hash() const;
};

// What one character brings to the judgement.
struct Character {
    std::string name;
    bool rower = false;
    bool strongest = false;  // named "Strongest": the strength rule knows him by it
    bool startsOnBank1 = true;
    int weight = 0;
    int crossingTime = 0;  // its `timetaken`, on timed levels
    int value = 0;         // its `objval`, for coin objects
    // Protected characters: protectors, and per protector the group that endangers it while
    // that protector is away. -1 stands for an entry that names no character.
    std::vector<int> saviour;
    std::vector<std::vector<int>> notCompatible;
};

using List = std::vector<int>;  // characters in the component's own order; -1: not a character

// One rule per component kind, with the fields of that component (named as there).
struct TraitorScript {
    List traitors, people;
};
struct HuntersandSheepGameOver {
    List Hunters, goat;
};
struct dogaandpigsGameover {
    List people;
};
struct lionandfoxGameover {
    List people;
};
struct Greaternowin {
    List Dominant, Weak;
};
struct gretaernowin2 {
    List Saviour, Dominant, Weak;
};
struct Boysgirlswincondition {
    List boys, girls;
};  // its Greaternowin's Dominant and Weak
struct Savior {
    List charachters;
};
struct twomomGame {
    List Men, charachters;
};
struct TwoMomGamOver {
    List charcater;
};
struct archenimiesGO {
    List archEnemies, otherCharacters;
};
struct ObjectGo {
    List people, objects;
};
struct StrongestManGo {
    int anchors = 0;
    int others = 0;
    bool boatSet = true;
};  // boat children at load
struct TimeGame {
    int anchors = 0;
    bool boatSet = true;
    bool hasBudget = true;
};
struct Timetakenwincondition {
    int giventime = 0;
    List charchater;
};
struct leastmovesGameOver {
    int Minimummovesallowed = 0;
};
struct win {
    List charachters;
};  // everybody of G1 across wins
// The load limit the game's scales know: a crossing carries 1 to 100 kg.
constexpr int gameLoadLimit = 100;
// The boat's weight scales of a level tagged "weightlevel": a crew sets off only with a load
// of `least` to `most`. Judged as the boat is asked to set off, before the rower test.
struct LoadLimit {
    int least = 1;
    int most = gameLoadLimit;
};

using Rule =
    std::variant<TraitorScript, HuntersandSheepGameOver, dogaandpigsGameover, lionandfoxGameover,
                 Greaternowin, gretaernowin2, Boysgirlswincondition, Savior, twomomGame,
                 TwoMomGamOver, archenimiesGO, ObjectGo, StrongestManGo, TimeGame,
                 Timetakenwincondition, leastmovesGameOver, win, LoadLimit>;

// The component name of a rule, as the level file writes it.
const char* ruleName(const Rule& r);

// A level as a value: its cast, its boat and its rules in the order they judge.
struct Puzzle {
    std::string levelName;  // the level's resources path: the stem of its reason keys
    std::vector<Character> characters;
    int seats = 0;
    std::vector<Rule> rules;
    // The level's load limit (one of its rules), or null when its boat has no scales.
    const LoadLimit* loadLimit() const;
    int size() const { return static_cast<int>(characters.size()); }
    Mask everyone() const { return size() >= 32 ? ~Mask{0} : bit(size()) - 1; }
    CrossingState start() const;
};

// Why a rule broke, with the characters it names. The text the player reads is made from it
// by one function (`RuleFrame::reasonText` in the game), so the wording lives in one place.
struct Reason {
    enum class Text : std::uint8_t {
        Key,         // levelName + "Gameover" + suffix, looked up in the player's language
        LeftWith,    // "who is not compatible with by" (the two-protector rule)
        TooSlow,     // the crossings took `number`, more than `limit`
        CoinsBank1,  // the money at bank 1 is more than its owners' (fixed sentence)
        CoinsBank2,
    };
    enum class Suffix : std::uint8_t { None, Name, Side, Number };
    std::uint8_t rule = 0;  // index into Puzzle::rules
    Text text = Text::Key;
    Suffix suffix = Suffix::None;
    bool side1 = false;  // the bank it happened on
    int named = -1;      // Suffix::Name: the character whose name ends the key
    int who = -1;        // the victim
    int by = -1;         // the threat
    int number = 0;      // Suffix::Number; the time taken for TooSlow
    int limit = 0;
    // Seconds after the arrival at which the game writes it into the lose popup: the popup
    // shows the last one written.
    float delay = 0;
    bool operator==(const Reason&) const = default;
};

// The key of a keyed reason: levelName + "Gameover" + suffix (empty for the fixed texts).
std::string reasonKey(const Puzzle& p, const Reason& r);

enum class Outcome : std::uint8_t {
    Refused,  // the boat does not set off: nobody aboard can row, too many, the load
    Goes,     // it crosses and nothing is decided
    Lost,
    Won,
};

enum class Refusal : std::uint8_t { None, Empty, NotHere, TooMany, NoRower, Load };

struct Verdict {
    Outcome outcome = Outcome::Goes;
    Refusal refusal = Refusal::None;
    std::uint8_t winner = 0;  // the rule whose win was honoured
    std::uint8_t count = 0;   // reasons written, in the order the rules judged
    std::array<Reason, 6> reasons{};
    void add(const Reason& r) {
        if (count < reasons.size()) reasons[count++] = r;
    }
    // The reason the lose popup shows in the end (none when nothing was written).
    const Reason* shown() const;
};

// --- the judgements ---------------------------------------------------------------------------

// One rule on one crossing: `after` is the arrival with the passengers still aboard. Writes
// into `v` (a loss, its reasons, a claimed win, the time spent); false when it condemns.
struct RuleResult {
    Refusal refusal = Refusal::None;  // a rule of setting off (the load limit) refuses the crew
    bool condemned = false;
    bool claimsWin = false;
    std::int32_t timeAdded = 0;
    std::uint8_t reasons = 0;
    std::array<Reason, 2> reason{};
};
RuleResult judgeRule(const Puzzle& p, std::size_t ruleIndex, const CrossingState& before, Mask crew,
                     const CrossingState& after);

// Whether this crew may set off: the boat's own conditions (somebody aboard, all at the boat's
// bank, no more than its seats), the rules of setting off (the load limit, judged by
// judgeRule as every rule is), then a rower aboard.
Refusal refusal(const Puzzle& p, const CrossingState& before, Mask crew);
// The load limit's judgement of a load. The boat in the scene asks it too, with what its
// seated passengers weigh, so the game and the checker weigh a crew by one rule.
Refusal judgeLoad(const LoadLimit& rule, int load);

// The state the boat arrives in: passengers flipped, still aboard, one move more.
CrossingState arrive(const CrossingState& before, Mask crew);

// The whole crossing in the game's order: the boat's conditions; the rules that watch the
// move counter, which decide while the boat is under way; then every rule judges the
// arrival in order, time added as it goes; then the first claimed win is honoured if nobody
// condemned. `after` is the arrival (unchanged when refused).
Verdict judgeCrossing(const Puzzle& p, const CrossingState& before, Mask crew,
                      CrossingState& after);

// The bank the boat lies at, as a set of characters.
inline Mask boatBank(const Puzzle& p, const CrossingState& s) {
    return s.boat1 ? s.bank1 : ~s.bank1 & p.everyone();
}

// Every crew that may try to set off from `s`: each subset of the boat's bank that fits in the
// boat, from the whole bank down, in the one order the searches, the checker and the tests
// share; with `withEmpty`, last the empty one (Row pressed with nobody aboard). `fn(crew)`
// returns false to stop; the result is false when it stopped.
template <class F>
bool forEachCrew(const Puzzle& p, const CrossingState& s, F&& fn, bool withEmpty = false) {
    const Mask here = boatBank(p, s);
    for (Mask crew = here; crew; crew = (crew - 1) & here)
        if (std::popcount(crew) <= p.seats && !fn(crew)) return false;
    return !withEmpty || fn(Mask{0});
}

// The position a player continues from after an undecided crossing: the same, with nobody
// aboard (the search does not care who stays seated: anyone may step off or on for free).
inline CrossingState settled(CrossingState s) {
    s.aboard = 0;
    return s;
}

// The first crossing of a shortest win from `from` (who is aboard does not matter: anyone may
// step off or on). False when no win can be reached, or none within `cap` positions.
struct NextCrossing {
    bool found = false;
    bool capped = false;  // the search stopped at its cap before it knew
    Mask crew = 0;
    int crossings = 0;  // of the whole shortest win from here
    std::size_t positions = 0;
};
// True when the puzzle has a rule that judges the count of crossings, so two positions that
// differ only in that count are not the same.
bool countsMoves(const Puzzle& p);
// A position exactly, for the searches: the banks, the boat, the time and, where it is
// judged, the count of crossings.
std::uint64_t positionKey(const CrossingState& s, bool countsMoves);

NextCrossing nextCrossing(const Puzzle& p, const CrossingState& from, std::size_t cap = 1'000'000);

}  // namespace crossing
