/*
 * Decides what one boat crossing leads to and searches for the shortest way to win. judgeCrossing
 * first asks refusal whether the crew may leave, then builds the arrival with arrive and runs the
 * puzzle's rules over it through the Judge visitor: those that watch the move counter first, the
 * rest in puzzle order. A loss outweighs a win claimed on the same arrival. Characters are bits in
 * masks, and on arrival the crew is both in the boat and on the bank it reached, so place tests
 * and bank tests can differ. nextCrossing runs a breadth-first search on top of judgeCrossing.
 */
#include "game/crossing/Crossing.hpp"

#include <algorithm>
#include <bit>
#include <iterator>
#include <unordered_set>

namespace crossing {
namespace {

// Where a character is for the place test: 0 bank 1, 1 bank 2, 2 the boat (a place of its own).
int place(const CrossingState& s, int i) {
    // The boat is tested first because arrive has already moved the crew's bank bits: an arriving
    // passenger has a bank bit for the far side and an aboard bit as well.
    if (s.aboard & bit(i)) return 2;
    return s.onBank1(i) ? 0 : 1;
}

// The side test of an entry that names no character reads false, as the game's does.
bool onBank1(const CrossingState& s, int i) {
    return i >= 0 && s.onBank1(i);
}

// Answers in list order, not index order, which decides who is named in a reason. Negative entries
// name nobody and are skipped; -1 means no one is there.
int firstOnSide(const CrossingState& s, const List& list, bool side1) {
    for (int c : list)
        if (c >= 0 && s.onBank1(c) == side1) return c;
    return -1;
}

// Counts list entries, so a character listed twice counts twice.
int countOnSide(const CrossingState& s, const List& list, bool side1) {
    int n = 0;
    for (int c : list)
        if (c >= 0 && s.onBank1(c) == side1) ++n;
    return n;
}

// Returns a reference in every case; the static empty list stands in for a missing character or
// one without groups, so callers can loop without a test.
const List& incompatibleGroup(const Puzzle& p, int c) {
    static const List none;
    if (c < 0) return none;
    const auto& nc = p.characters[static_cast<std::size_t>(c)].notCompatible;
    return nc.empty() ? none : nc[0];
}

// `who` and `by` are the characters involved, while `named` is the one whose name reasonKey puts
// in the text key; -1 adds no name.
Reason keyed(Reason::Suffix suffix, int who, int by, bool side1, float delay, int named = -1) {
    Reason r;
    r.text = Reason::Text::Key;
    r.suffix = suffix;
    r.named = named;
    r.who = who;
    r.by = by;
    r.side1 = side1;
    r.delay = delay;
    return r;
}

// Visitor with one overload per rule kind. It lives for one rule and collects the answer in `out`;
// an overload that writes nothing there means the rule has no objection and no claim.
struct Judge {
    const Puzzle& p;
    const CrossingState& before;
    Mask crew;
    const CrossingState& after;
    RuleResult out;

    // The loss is recorded even when the reason array is full; only the extra reason is dropped.
    void lose(Reason r) {
        out.condemned = true;
        if (out.reasons < out.reason.size()) out.reason[out.reasons++] = r;
    }
    void condemnSilently() { out.condemned = true; }

    // The group rules' place test: the first member of `group` other than the person that
    // shares its place, unless a witness (neither of the two) shares it too. -1: safe.
    int aloneInPlaceWith(int person, const List& group, const List& witnesses) const {
        // Uses place, so sharing the boat counts as being together, apart from those on the bank
        // it reached. Only the first companion found is considered, and one witness in the same
        // place is enough to clear the person.
        const int at = place(after, person);
        int first = -1;
        for (int d : group)
            if (d >= 0 && d != person && place(after, d) == at) {
                first = d;
                break;
            }
        if (first < 0) return -1;
        for (int x : witnesses)
            if (x >= 0 && x != first && x != person && place(after, x) == at) return -1;
        return first;
    }

    // The protector rules' walk: the first protected character with none of its protectors on
    // its bank and a member of its incompatible group there.
    int firstUnprotected(const List& protectedOnes) const {
        // The list order decides the victim. Banks are compared, not places, so arriving
        // passengers count as standing on the bank they reach, both as protectors and as threats.
        for (int c : protectedOnes) {
            if (c < 0) continue;
            const auto& ch = p.characters[static_cast<std::size_t>(c)];
            if (ch.notCompatible.empty()) continue;
            const bool s = after.onBank1(c);
            if (firstOnSide(after, ch.saviour, s) >= 0) continue;
            if (firstOnSide(after, ch.notCompatible[0], s) >= 0) return c;
        }
        return -1;
    }

    void operator()(const TraitorScript& r) {
        // With people {0, 1} and traitor 2, the puzzle is lost when 0 and 2 share a bank and 1 is
        // on the other; if 1 is there too, it is a witness for 0. The scan stops at the first
        // victim, so one reason is given.
        for (int person : r.people) {
            if (person < 0) continue;
            const bool s = after.onBank1(person);
            const int first = firstOnSide(after, r.traitors, s);
            if (first < 0) continue;
            // Only the first traitor on the bank decides; a witness is any other listed person
            // there.
            bool witnessed = false;
            for (int x : r.people)
                if (x >= 0 && x != person && x != first && after.onBank1(x) == s) witnessed = true;
            if (witnessed) continue;
            lose(keyed(Reason::Suffix::Name, person, first, s, 0, first));
            return;
        }
    }
    void operator()(const HuntersandSheepGameOver& r) {
        // One hunter with a goat loses; two hunters with it do not, and other characters on the
        // bank change nothing.
        for (int g : r.goat) {
            if (g < 0) continue;
            const bool s = after.onBank1(g);
            const int first = firstOnSide(after, r.Hunters, s);
            if (first < 0) continue;
            // A second hunter keeps the first in check; nobody else does.
            bool second = false;
            for (int h : r.Hunters)
                if (h >= 0 && h != first && after.onBank1(h) == s) second = true;
            if (second) continue;
            // Written when the hunter's run and the pause after it are over.
            lose(keyed(Reason::Suffix::None, g, first, s, 4));
            return;
        }
    }
    // Here the witness comes from the incompatible group itself: one member alone with the person
    // loses, two together keep the peace.
    void operator()(const dogaandpigsGameover& r) { groupAlone(r.people, true); }
    // Here the witness comes from the listed people: a second person in the same place keeps the
    // first from being alone.
    void operator()(const lionandfoxGameover& r) { groupAlone(r.people, false); }
    void groupAlone(const List& people, bool groupKeepsPeace) {
        for (int person : people) {
            if (person < 0) continue;
            const List& group = incompatibleGroup(p, person);
            const int first = aloneInPlaceWith(person, group, groupKeepsPeace ? group : people);
            if (first < 0) continue;
            // The person is the one named in the key, where the traitor and protector rules name
            // the threat. A meeting in the boat is reported with side1 false.
            lose(keyed(Reason::Suffix::Name, person, first, place(after, person) == 0, 0, person));
            return;
        }
    }
    // Three dominant against two weak on a bank lose, two against two do not, and a bank with no
    // weak on it is fine whatever the count. A saviour on the bank cancels that bank alone. Both
    // banks are judged, so one arrival can give two reasons, bank 1 first.
    void outnumbering(const List& dominant, const List& weak, const List* saviour) {
        for (bool side1 : {true, false}) {
            const int d = countOnSide(after, dominant, side1), w = countOnSide(after, weak, side1);
            if (!(d > w && w >= 1)) continue;
            if (saviour && firstOnSide(after, *saviour, side1) >= 0) continue;
            Reason rs = keyed(Reason::Suffix::Side, firstOnSide(after, weak, side1),
                              firstOnSide(after, dominant, side1), side1, 0);
            lose(rs);
        }
    }
    void operator()(const Greaternowin& r) { outnumbering(r.Dominant, r.Weak, nullptr); }
    void operator()(const gretaernowin2& r) { outnumbering(r.Dominant, r.Weak, &r.Saviour); }
    void operator()(const Boysgirlswincondition& r) {
        // Counted as the game counts them: boys off bank 1, girls on it, over the boys' length.
        const std::size_t n = r.boys.size();
        // The flags are set when a count reaches the full list. With no boys the loop does not run
        // and no win is claimed, and girls past the boys' length are not looked at. A boy entry
        // that names nobody counts as off bank 1, because the side test reads false for it.
        std::size_t boys = 0, girls = 0;
        bool boysReached = false, girlsReached = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!onBank1(after, r.boys[i]) && ++boys == n) boysReached = true;
            if (i < r.girls.size() && onBank1(after, r.girls[i]) && ++girls == r.girls.size())
                girlsReached = true;
        }
        out.claimsWin = boysReached && girlsReached;
    }
    void operator()(const Savior& r) {
        const int victim = firstUnprotected(r.charachters);
        if (victim < 0) return;
        const bool s = after.onBank1(victim);
        // Written when the threat's run to the victim is over.
        const int threat = firstOnSide(after, incompatibleGroup(p, victim), s);
        // The threat is always found here, because firstUnprotected returns a victim only when a
        // group member stands on its bank.
        lose(keyed(Reason::Suffix::Name, victim, threat, s, 2, threat));
    }
    void operator()(const twomomGame& r) {
        const int victim = firstUnprotected(r.charachters);
        if (victim < 0) return;
        const auto& ch = p.characters[static_cast<std::size_t>(victim)];
        const bool s = after.onBank1(victim);
        const int threat = firstOnSide(after, ch.notCompatible[0], s);
        const int own = ch.saviour.empty() ? -1 : ch.saviour[0];
        // Condemned before the reason is looked for, so the attempt is lost even when the loop
        // below finds no place to name.
        condemnSilently();
        // The reason names the protector by her place in Men; one missing from it names none.
        for (std::size_t i = 0; i < r.Men.size(); ++i)
            if (own >= 0 && r.Men[i] == own) {
                Reason rs = keyed(Reason::Suffix::Number, victim, threat, s, 0);
                rs.number = static_cast<int>(i);
                lose(rs);
            }
    }
    void operator()(const TwoMomGamOver& r) {
        for (int v : r.charcater) {
            if (v < 0) continue;
            const auto& ch = p.characters[static_cast<std::size_t>(v)];
            const bool s = after.onBank1(v);
            // Guards and groups are paired by position. With saviour {3, 4} and notCompatible
            // {{5}, {6}}, guard 3 away and 5 on the bank loses with number 0, even if 4 is
            // present. A guard entry that names nobody counts as away.
            for (std::size_t i = 0; i < ch.saviour.size(); ++i) {
                const int guard = ch.saviour[i];
                if (guard >= 0 && after.onBank1(guard) == s) continue;
                if (i >= ch.notCompatible.size()) continue;
                const int t = firstOnSide(after, ch.notCompatible[i], s);
                if (t < 0) continue;
                Reason rs;
                rs.text = Reason::Text::LeftWith;
                rs.who = v;
                rs.by = t;
                rs.side1 = s;
                rs.number = static_cast<int>(i);
                lose(rs);
                return;
            }
        }
    }
    void operator()(const archenimiesGO& r) {
        // Without a first enemy there is no place to compare the others with, so the rule has
        // nothing to judge.
        if (r.archEnemies.empty() || r.archEnemies[0] < 0) return;
        const int at = place(after, r.archEnemies[0]);
        // All enemies must be in one place, the boat counting as its own, and one of the other
        // characters there prevents the loss. A single entry that names nobody switches the rule
        // off.
        for (int a : r.archEnemies)
            if (a < 0 || place(after, a) != at) return;
        for (int o : r.otherCharacters)
            if (o >= 0 && place(after, o) == at) return;
        // Written in the game-over step, two seconds after the arrival.
        lose(keyed(Reason::Suffix::None, r.archEnemies[0], -1, at == 0, 2));
    }
    void operator()(const ObjectGo& r) {
        auto valueOf = [&](int c) {
            return c >= 0 ? p.characters[static_cast<std::size_t>(c)].value : 0;
        };
        // Index 0 is bank 1 and index 1 is bank 2. `v` sums the bags on a bank, `own` the bags
        // that belong to the people there, wherever those bags are. People {0, 1} with bags worth
        // 5 and 8: person 0 alone with both bags has own 5 against v 13 and loses; with person 1
        // there too, it is 13 against 13 and nobody takes more than their own.
        int v[2] = {0, 0}, own[2] = {0, 0};
        for (int o : r.objects)
            if (o >= 0) v[after.onBank1(o) ? 0 : 1] += valueOf(o);
        for (int person : r.people) {
            if (person < 0) continue;
            // Each person counts the bag at their first place in the list.
            const auto i = static_cast<std::size_t>(
                std::find(r.people.begin(), r.people.end(), person) - r.people.begin());
            if (i < r.objects.size()) own[after.onBank1(person) ? 0 : 1] += valueOf(r.objects[i]);
        }
        // An own sum of 0 means nobody there has a bag of value, so unattended coins do no harm.
        // Bank 1 is checked first and at most one reason is given.
        for (int b = 0; b < 2; ++b)
            if (own[b] != 0 && own[b] < v[b]) {
                Reason rs;
                rs.text = b == 0 ? Reason::Text::CoinsBank1 : Reason::Text::CoinsBank2;
                rs.side1 = b == 0;
                rs.number = v[b];
                rs.limit = own[b];
                lose(rs);
                return;
            }
    }
    void operator()(const StrongestManGo& r) {
        if (!r.boatSet) return;
        // The boat's children on arrival: its fixtures and whoever is still aboard.
        const int n = r.anchors + r.others + std::popcount(after.aboard);
        if (n == 0) return;
        int k = r.others;
        // Clearing the lowest set bit each round visits each passenger once, and countr_zero turns
        // that bit into the character's index.
        for (Mask m = after.aboard; m; m &= m - 1)
            if (!p.characters[static_cast<std::size_t>(std::countr_zero(m))].strongest) ++k;
        if (k == 2 || (k == 1 && n == 4)) lose(keyed(Reason::Suffix::None, -1, -1, after.boat1, 0));
    }
    void operator()(const TimeGame& r) {
        if (!r.boatSet || !r.hasBudget || r.anchors + 1 > 5) return;
        const int passengers = std::popcount(after.aboard);
        int slowest = 0;
        for (Mask m = after.aboard; m; m &= m - 1)
            slowest = std::max(
                slowest, p.characters[static_cast<std::size_t>(std::countr_zero(m))].crossingTime);
        // A crossing takes as long as its slower passenger; more than two add nothing.
        if ((passengers == 2 && r.anchors + 1 < 5) || passengers == 1) out.timeAdded = slowest;
    }
    void operator()(const Timetakenwincondition& r) {
        // Relies on after.time already holding this crossing, so TimeGame has to come earlier in
        // the puzzle's rules. With a budget of 17, a total of 17 still wins and 18 loses.
        bool all = true;
        for (int c : r.charchater)
            if (onBank1(after, c)) all = false;
        if (all && after.time <= r.giventime) {
            out.claimsWin = true;
        } else if (after.time > r.giventime) {
            // Over the budget is a loss also when everybody has crossed: nothing else would end
            // the attempt.
            Reason rs;
            rs.text = Reason::Text::TooSlow;
            rs.number = after.time;
            rs.limit = r.giventime;
            lose(rs);
        }
    }
    void operator()(const leastmovesGameOver& r) {
        // The field is the most crossings allowed: with 7, the eighth loses. As this is judged
        // under way, an eighth crossing that would bring everyone over loses too.
        if (after.moves > r.Minimummovesallowed)
            lose(keyed(Reason::Suffix::None, -1, -1, after.boat1, 0));
    }
    // One listed character still on bank 1 blocks the claim, and an empty list claims the win on
    // any arrival.
    void operator()(const win& r) {
        for (int c : r.charachters)
            if (onBank1(after, c)) return;
        out.claimsWin = true;
    }
    // Judged before the crossing: the crew's load on the scales; the arrival it does not see.
    void operator()(const LoadLimit& r) {
        // Reads the crew mask, not the state, so it gives the same answer before and after the
        // move. Only refusal uses the result; when judgeCrossing runs all rules on arrival, this
        // answer is not read.
        int load = 0;
        for (Mask m = crew; m; m &= m - 1)
            load += p.characters[static_cast<std::size_t>(std::countr_zero(m))].weight;
        out.refusal = judgeLoad(r, load);
    }
};

// Rules that watch the move counter decide while the boat is still under way.
bool judgesUnderWay(const Rule& r) {
    return std::holds_alternative<leastmovesGameOver>(r);
}

}  // namespace

namespace {
// Shifts and multiplications spread each input bit over the whole word, so states that differ in
// one character land far apart in a hash table. Unsigned overflow wraps by definition, which the
// arithmetic counts on.
std::uint64_t mix(std::uint64_t h) {
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}
}  // namespace

// Packs the two masks in one word and the two counters in another. The counters go through 32-bit
// unsigned first, so a negative value could not spill its sign bits into the other half.
std::uint64_t CrossingState::hash() const {
    const std::uint64_t who = (static_cast<std::uint64_t>(bank1) << 32) | aboard;
    const std::uint64_t counts =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(time)) << 32) |
        static_cast<std::uint32_t>(moves);
    return mix(who) ^ mix(counts ^ (boat1 ? 0xA5A5A5A5A5A5A5A5ull : 0));
}

const char* ruleName(const Rule& r) {
    // The order must follow the alternatives of Rule, since the variant's index picks the name.
    // The assertion below catches a missing name but not two that are swapped.
    static constexpr const char* names[] = {"TraitorScript",
                                            "HuntersandSheepGameOver",
                                            "dogaandpigsGameover",
                                            "lionandfoxGameover",
                                            "Greaternowin",
                                            "gretaernowin2",
                                            "Boysgirlswincondition",
                                            "Savior",
                                            "twomomGame",
                                            "TwoMomGamOver",
                                            "archenimiesGO",
                                            "ObjectGo",
                                            "StrongestManGo",
                                            "TimeGame",
                                            "Timetakenwincondition",
                                            "leastmovesGameOver",
                                            "win",
                                            "weightlevel"};
    static_assert(std::size(names) == std::variant_size_v<Rule>);
    return names[r.index()];
}

// Sets the bank bits only; the boat's side, the counters and the empty boat come from the defaults
// of CrossingState.
CrossingState Puzzle::start() const {
    CrossingState s;
    for (int i = 0; i < size(); ++i)
        if (characters[static_cast<std::size_t>(i)].startsOnBank1) s.bank1 |= bit(i);
    return s;
}

// A level named "River" with suffix Side on bank 2 gives "RiverGameoverSide2". Reasons whose text
// is not a key give an empty string.
std::string reasonKey(const Puzzle& p, const Reason& r) {
    if (r.text != Reason::Text::Key) return {};
    std::string key = p.levelName + "Gameover";
    switch (r.suffix) {
        case Reason::Suffix::None:
            break;
        case Reason::Suffix::Name:
            if (r.named >= 0) key += p.characters[static_cast<std::size_t>(r.named)].name;
            break;
        case Reason::Suffix::Side:
            key += r.side1 ? "Side1" : "Side2";
            break;
        case Reason::Suffix::Number:
            key += std::to_string(r.number);
            break;
    }
    return key;
}

// Picks the reason that would be written last and so stays on screen. On equal delays the later
// one wins: delays 0, 4, 0 give the second reason, and 2, 2 also give the second. Null when there
// are no reasons.
const Reason* Verdict::shown() const {
    const Reason* last = nullptr;
    for (std::size_t i = 0; i < count; ++i)
        if (!last || reasons[i].delay >= last->delay) last = &reasons[i];
    return last;
}

RuleResult judgeRule(const Puzzle& p, std::size_t ruleIndex, const CrossingState& before, Mask crew,
                     const CrossingState& after) {
    Judge j{p, before, crew, after, {}};
    // The judge is passed as an lvalue, so the overload that runs fills the `out` read below.
    std::visit(j, p.rules[ruleIndex]);
    for (std::size_t i = 0; i < j.out.reasons; ++i)
        j.out.reason[i].rule = static_cast<std::uint8_t>(ruleIndex);
    return j.out;
}

// The order of the tests decides which refusal the player gets: a crew that is too heavy and also
// has no rower is refused for its load.
Refusal refusal(const Puzzle& p, const CrossingState& before, Mask crew) {
    if (crew == 0) return Refusal::Empty;
    // Inverting bank1 also sets the bits above the cast, so the mask of everyone is needed to keep
    // them out.
    const Mask here = before.boat1 ? before.bank1 : ~before.bank1 & p.everyone();
    if ((crew & ~here) != 0) return Refusal::NotHere;
    if (std::popcount(crew) > p.seats) return Refusal::TooMany;
    for (std::size_t i = 0; i < p.rules.size(); ++i)
        if (std::holds_alternative<LoadLimit>(p.rules[i]))
            if (const Refusal r = judgeRule(p, i, before, crew, before).refusal; r != Refusal::None)
                return r;
    bool rower = false;
    for (Mask m = crew; m; m &= m - 1)
        rower = rower || p.characters[static_cast<std::size_t>(std::countr_zero(m))].rower;
    if (!rower) return Refusal::NoRower;
    return Refusal::None;
}

Refusal judgeLoad(const LoadLimit& rule, int load) {
    // Both bounds are allowed: with 1 to 100, loads of 1 and 100 pass while 0 and 101 are refused.
    return load < rule.least || load > rule.most ? Refusal::Load : Refusal::None;
}

// Gives the first limit in the rules, or null. The pointer goes into the puzzle's own rule list
// and lasts as long as that list is unchanged.
const LoadLimit* Puzzle::loadLimit() const {
    for (const Rule& r : rules)
        if (auto* l = std::get_if<LoadLimit>(&r)) return l;
    return nullptr;
}

CrossingState arrive(const CrossingState& before, Mask crew) {
    CrossingState a = before;
    // Flipping moves the crew across in either direction, but only if all of them were on the
    // boat's bank, which refusal checks first. Time is left as it was, for TimeGame to add to.
    a.bank1 ^= crew;
    a.aboard = crew;
    a.boat1 = !before.boat1;
    a.moves = before.moves + 1;
    return a;
}

Verdict judgeCrossing(const Puzzle& p, const CrossingState& before, Mask crew,
                      CrossingState& after) {
    Verdict v;
    v.refusal = refusal(p, before, crew);
    if (v.refusal != Refusal::None) {
        v.outcome = Outcome::Refused;
        // The caller gets a usable state on refusal too: nothing has moved and no crossing is
        // counted.
        after = before;
        return v;
    }
    after = arrive(before, crew);
    auto take = [&](const RuleResult& r) {
        for (std::size_t i = 0; i < r.reasons; ++i) v.add(r.reason[i]);
    };
    // First pass, for the rules that decide before the boat lands. The first of them to condemn
    // ends the judgement, so a win on the same crossing is not considered.
    for (std::size_t i = 0; i < p.rules.size(); ++i) {
        if (!judgesUnderWay(p.rules[i])) continue;
        RuleResult r = judgeRule(p, i, before, crew, after);
        if (r.condemned) {
            take(r);
            v.outcome = Outcome::Lost;
            return v;  // the arrival is not judged once the attempt is lost
        }
    }
    bool condemned = false;
    int claim = -1;
    // Second pass over the arrival. It goes on after a loss, so that reasons from all rules are
    // offered to the verdict, and the first rule that claims a win is kept as the winner.
    for (std::size_t i = 0; i < p.rules.size(); ++i) {
        if (judgesUnderWay(p.rules[i])) continue;
        RuleResult r = judgeRule(p, i, before, crew, after);
        // Added at once, not after the loop, so that rules later in the list see the new total.
        after.time += r.timeAdded;
        if (r.condemned) {
            condemned = true;
            take(r);
        }
        if (r.claimsWin && claim < 0) claim = static_cast<int>(i);
    }
    if (condemned)
        v.outcome = Outcome::Lost;
    else if (claim >= 0) {
        v.outcome = Outcome::Won;
        v.winner = static_cast<std::uint8_t>(claim);
    }
    return v;
}

bool countsMoves(const Puzzle& p) { return std::any_of(p.rules.begin(), p.rules.end(), judgesUnderWay); }

// Layout: bank1 in bits 0 to 31, the boat's side in bit 32, time in bits 33 to 47 and moves from
// bit 48. Times stay distinct up to 32767. Who is aboard is left out, so callers should pass
// settled states. When no rule counts moves they are written as 0, which lets positions reached by
// longer ways fall together.
std::uint64_t positionKey(const CrossingState& s, bool countsMoves) {
    const std::uint64_t moves = countsMoves ? static_cast<std::uint64_t>(s.moves) & 0xFFFF : 0;
    return static_cast<std::uint64_t>(s.bank1) | (std::uint64_t{s.boat1} << 32) |
           ((static_cast<std::uint64_t>(s.time) & 0x7FFF) << 33) | (moves << 48);
}

// Breadth first, so the first win met is a shortest one, and the answer is the crew that starts
// that way. If neither found nor capped is set, each reachable position was tried and none wins.
NextCrossing nextCrossing(const Puzzle& p, const CrossingState& from, std::size_t cap) {
    NextCrossing out;
    const bool moves = countsMoves(p);
    auto key = [moves](const CrossingState& s) { return positionKey(s, moves); };
    struct Node {
        CrossingState state;
        Mask first;  // the first crossing of the way here
        int depth;
    };
    std::vector<Node> queue{{settled(from), 0, 0}};
    std::unordered_set<std::uint64_t> seen{key(queue[0].state)};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        // Copied, not referenced, because push_back in the callback below can move the queue's
        // storage.
        const Node n = queue[head];
        const bool all = forEachCrew(p, n.state, [&](Mask crew) {
            CrossingState after;
            const Verdict v = judgeCrossing(p, n.state, crew, after);
            // Crews leaving the start are their own first crossing; deeper nodes hand on the one
            // they inherited.
            const Mask first = n.depth == 0 ? crew : n.first;
            if (v.outcome == Outcome::Won) {
                out.found = true;
                out.crew = first;
                out.crossings = n.depth + 1;
                out.positions = seen.size();
                return false;
            }
            // Refused and lost crossings lead nowhere and are not queued.
            if (v.outcome != Outcome::Goes) return true;
            after = settled(after);
            // A position seen before was reached in as few crossings or fewer, so this longer way
            // to it can be dropped.
            if (!seen.insert(key(after)).second) return true;
            // The count includes the start. Returning false ends the crew loop, and the test after
            // it then leaves the search with what `out` holds.
            if (seen.size() > cap) {
                out.capped = true;
                out.positions = seen.size();
                return false;
            }
            queue.push_back(Node{after, first, n.depth + 1});
            return true;
        });
        if (!all) return out;
    }
    out.positions = seen.size();
    return out;
}

}  // namespace crossing
