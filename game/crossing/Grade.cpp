/*
 * Searches a crossing puzzle's positions to measure how hard it is, and writes puzzles as text by
 * which duplicates can be told. The grading runs breadth first from the start, then backwards from
 * the wins to find dead ends, and last along one shortest win. For the canonical key, characters
 * get colours from what the rules read, the colours are refined by how characters relate, and the
 * ties left are tried one by one for the least text. The play key and the difficulty are worked
 * out from a finished grade, so grading comes before them.
 */
#include "game/crossing/Grade.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <set>
#include <sstream>
#include <unordered_map>

namespace crossing {
namespace {

// True when at least one rule is of type T; an empty rule list gives false.
template <class T>
bool has(const Puzzle& p) {
    return std::any_of(p.rules.begin(), p.rules.end(),
                       [](const Rule& r) { return std::holds_alternative<T>(r); });
}

}  // namespace

// The vector of nodes is both queue and record, so depth never falls along it and the first
// arrival at a position is a shortest one. If the cap is passed the grade comes back early:
// branching, deadEnds and bringsBack are not filled in, and solutions may lack wins not yet met.
Grade grade(const Puzzle& p, std::size_t cap) {
    Grade g;
    // The same flag goes into each positionKey call here, so that the start and later positions
    // are keyed alike.
    const bool moves = countsMoves(p);
    struct Node {
        CrossingState state;
        int depth;
        std::uint64_t ways;  // shortest ways here
        // Index of the position that first reached this one. The start holds 0, its own index,
        // which is where the walk back stops.
        std::size_t parent;
        Mask crew;
    };
    // The start counts as one way of being there; later positions begin with 0 ways and gain them
    // from those that reach them.
    std::vector<Node> nodes{{p.start(), 0, 1, 0, 0}};
    std::unordered_map<std::uint64_t, std::size_t> seen{{positionKey(p.start(), moves), 0}};
    // This and wins are indexed like nodes, so all three must grow together when a position is
    // added.
    std::vector<std::vector<std::size_t>> into(1);  // who reaches each position
    std::vector<bool> wins(1, false);               // a crossing from here wins
    // Crossings that are neither refused nor lost, winning ones included; the total behind
    // branching.
    std::size_t goOn = 0;
    std::size_t winner = 0;  // a position from which a shortest win's last crossing leaves
    Mask lastCrew = 0;
    // Adds but stops at the greatest value instead of wrapping to a small one. The test subtracts,
    // so it cannot itself overflow.
    auto saturating = [](std::uint64_t a, std::uint64_t b) {
        return a > std::numeric_limits<std::uint64_t>::max() - b
                   ? std::numeric_limits<std::uint64_t>::max()
                   : a + b;
    };
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        // A copy, not a reference: the push_back below may move the nodes while this state is
        // still in use.
        const CrossingState s = nodes[head].state;
        const bool all = forEachCrew(p, s, [&](Mask crew) {
            CrossingState after;
            const Verdict v = judgeCrossing(p, s, crew, after);
            // Losses and overloads count tries, one for each position and crew, not distinct
            // mistakes.
            if (v.outcome == Outcome::Lost) ++g.losses;
            if (v.refusal == Refusal::Load) ++g.overloads;
            if (v.outcome == Outcome::Won) {
                ++goOn;
                wins[head] = true;
                const int d = nodes[head].depth + 1;
                // As depth never falls along the queue, the first win met fixes the optimum; later
                // wins can only equal it or be longer.
                if (!g.solved || d < g.optimum) {
                    g.solved = true;
                    g.optimum = d;
                    g.solutions = 0;
                    winner = head;
                    lastCrew = crew;
                }
                // The ways to this position are complete by now, since all positions one crossing
                // nearer were handled before. A position with 3 ways and 2 winning crews adds 6
                // solutions.
                if (d == g.optimum) g.solutions = saturating(g.solutions, nodes[head].ways);
                return true;
            }
            if (v.outcome != Outcome::Goes) return true;
            ++goOn;
            // Settled before it is keyed and stored, so that states which settle alike become one
            // position.
            after = settled(after);
            // The value offered is the index the new node will get, so nothing may be pushed
            // between here and the push_back. A known key keeps its old index.
            auto [it, fresh] = seen.emplace(positionKey(after, moves), nodes.size());
            if (fresh) {
                // Tested after the insertion, so a cap of 200000 is reported as 200001 positions.
                if (seen.size() > cap) {
                    g.capped = true;
                    g.positions = seen.size();
                    return false;
                }
                nodes.push_back(Node{after, nodes[head].depth + 1, 0, head, crew});
                into.emplace_back();
                wins.push_back(false);
            }
            const std::size_t to = it->second;
            // Every arrival is noted, even by a longer road, because the dead-end search needs all
            // the ways in. Only arrivals at the shortest depth add to ways.
            into[to].push_back(head);
            if (nodes[to].depth == nodes[head].depth + 1)
                nodes[to].ways = saturating(nodes[to].ways, nodes[head].ways);
            return true;
        });
        // Stopping the crews ends the whole grading, as averages over a partly searched puzzle
        // would mislead.
        if (!all) return g;
    }
    g.positions = nodes.size();
    // The start is always there, so the divisor is at least 1. With 10 positions and 25 crossings
    // that go on, branching is 2.5.
    g.branching = static_cast<double>(goOn) / static_cast<double>(nodes.size());
    // Positions from which a win can still be reached: back from those that win at once.
    std::vector<bool> alive(nodes.size(), false);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (wins[i]) {
            alive[i] = true;
            stack.push_back(i);
        }
    // A position is marked when pushed, so each is pushed once and loops among positions come to
    // an end.
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        for (std::size_t from : into[i])
            if (!alive[from]) {
                alive[from] = true;
                stack.push_back(from);
            }
    }
    const auto dead = static_cast<std::size_t>(std::count(alive.begin(), alive.end(), false));
    // A share from 0 to 1. With no win at all every position is dead, and it is 1.
    g.deadEnds = static_cast<double>(dead) / static_cast<double>(nodes.size());
    if (g.solved) {
        // The crossings back to bank 1 of one shortest win that carry more than one rower.
        std::vector<std::pair<bool, Mask>> way{{nodes[winner].state.boat1, lastCrew}};
        // Each crossing is paired with the bank the boat left, which is the parent's. The list
        // runs from last to first, which does no harm as it is only counted. A win from the start
        // leaves just the last crossing.
        for (std::size_t n = winner; n != 0; n = nodes[n].parent)
            way.emplace_back(nodes[nodes[n].parent].state.boat1, nodes[n].crew);
        for (auto& [fromBank1, crew] : way) {
            if (fromBank1) continue;
            // The lowest set bit is the character's index: crew 0b0100 is character 2. The
            // popcount test comes first, so an empty crew never indexes the cast.
            const bool loneRower =
                std::popcount(crew) == 1 &&
                p.characters[static_cast<std::size_t>(std::countr_zero(crew))].rower;
            if (!loneRower) ++g.bringsBack;
        }
    }
    return g;
}

namespace {

// Which rule lists a character stands in, as (rule, list) pairs: the lists are read as sets.
std::vector<std::vector<List>> ruleLists(const Puzzle& p) {
    // One entry per rule, in rule order; a rule of a type not named below keeps an empty entry, so
    // the indexes still match.
    std::vector<std::vector<List>> lists(p.rules.size());
    for (std::size_t r = 0; r < p.rules.size(); ++r)
        std::visit(
            [&](const auto& rule) {
                using T = std::decay_t<decltype(rule)>;
                // The order of lists within a rule matters, as both the colours and the text tell
                // them apart by place.
                if constexpr (std::is_same_v<T, TraitorScript>)
                    lists[r] = {rule.traitors, rule.people};
                else if constexpr (std::is_same_v<T, HuntersandSheepGameOver>)
                    lists[r] = {rule.Hunters, rule.goat};
                else if constexpr (std::is_same_v<T, dogaandpigsGameover> ||
                                   std::is_same_v<T, lionandfoxGameover>)
                    lists[r] = {rule.people};
                else if constexpr (std::is_same_v<T, Greaternowin>)
                    lists[r] = {rule.Dominant, rule.Weak};
                else if constexpr (std::is_same_v<T, gretaernowin2>)
                    lists[r] = {rule.Saviour, rule.Dominant, rule.Weak};
                else if constexpr (std::is_same_v<T, Boysgirlswincondition>)
                    lists[r] = {rule.boys, rule.girls};
                else if constexpr (std::is_same_v<T, Savior>)
                    lists[r] = {rule.charachters};
                else if constexpr (std::is_same_v<T, twomomGame>)
                    lists[r] = {rule.Men, rule.charachters};
                else if constexpr (std::is_same_v<T, TwoMomGamOver>)
                    lists[r] = {rule.charcater};
                else if constexpr (std::is_same_v<T, archenimiesGO>)
                    lists[r] = {rule.archEnemies, rule.otherCharacters};
                else if constexpr (std::is_same_v<T, ObjectGo>)
                    lists[r] = {rule.people, rule.objects};
                else if constexpr (std::is_same_v<T, Timetakenwincondition>)
                    lists[r] = {rule.charchater};
                else if constexpr (std::is_same_v<T, win>)
                    lists[r] = {rule.charachters};
            },
            p.rules[r]);
    return lists;
}

// Folds v into h, and order counts, so callers sort first whatever is meant as a set. A chance
// clash only leaves two characters tied; the key itself is made of text.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

// The puzzle written with its characters renumbered: what a rule reads, nothing else. Two
// numberings of one puzzle give the same text exactly when they are the same puzzle, so the
// key is the least text over the numberings the search below tries.
class Canon {
public:
    // The flags record which traits some rule reads. Others stay out of the key, so puzzles that
    // differ only in a weight no rule uses still count as duplicates.
    explicit Canon(const Puzzle& p)
        : p_(p),
          n_(p.size()),
          lists_(ruleLists(p)),
          weights_(p.loadLimit() != nullptr),
          times_(has<TimeGame>(p)),
          values_(has<ObjectGo>(p)),
          strongest_(has<StrongestManGo>(p)),
          guards_(has<Savior>(p) || has<twomomGame>(p) || has<TwoMomGamOver>(p) ||
                  has<dogaandpigsGameover>(p) || has<lionandfoxGameover>(p)) {}

    // The order is fixed: twins are sought among refined colours, and the search reads the twins.
    // The search state is reset first, so a second call gives the same key.
    std::string key() {
        std::vector<std::uint64_t> colour(static_cast<std::size_t>(n_));
        for (int i = 0; i < n_; ++i) colour[at(i)] = own(i);
        refine(colour);
        twins_ = twinClasses(colour);
        best_.clear();
        leaves_ = 0;
        search(colour);
        return best_;
    }

private:
    static std::size_t at(int i) { return static_cast<std::size_t>(i); }

    // What a character is by itself and by the rule lists it stands in.
    std::uint64_t own(int i) const {
        const auto& c = p_.characters[at(i)];
        // An unread trait goes in as 0.
        std::uint64_t h = mix(c.rower, c.startsOnBank1);
        h = mix(h, weights_ ? static_cast<std::uint64_t>(c.weight) : 0);
        h = mix(h, times_ ? static_cast<std::uint64_t>(c.crossingTime) : 0);
        h = mix(h, values_ ? static_cast<std::uint64_t>(c.value) : 0);
        h = mix(h, strongest_ && c.strongest);
        // The factor sets each list apart: rule 2, list 1 gives 34. The added 1 keeps the very
        // first list from being multiplied by 0.
        for (std::size_t r = 0; r < lists_.size(); ++r)
            for (std::size_t l = 0; l < lists_[r].size(); ++l)
                h = mix(h, static_cast<std::uint64_t>(
                               std::count(lists_[r][l].begin(), lists_[r][l].end(), i)) *
                               (r * 16 + l + 1));
        return h;
    }

    // Colours told apart by whom each guards, is guarded by, endangers or is endangered by,
    // and whose bag each owns, until nothing more is told apart.
    void refine(std::vector<std::uint64_t>& colour) const {
        auto classes = [&](const std::vector<std::uint64_t>& c) {
            std::vector<std::uint64_t> v(c);
            std::sort(v.begin(), v.end());
            return std::unique(v.begin(), v.end()) - v.begin();
        };
        auto count = classes(colour);
        // Each further round needs a changed number of classes, and there are at most as many
        // classes as characters, so the bound is ample.
        for (int round = 0; round <= n_; ++round) {
            // Notes are taken from the old colours only, so the result does not hang on the order
            // in which characters are visited.
            std::vector<std::vector<std::uint64_t>> seen(static_cast<std::size_t>(n_));
            auto note = [&](int who, std::uint64_t what) {
                if (who >= 0) seen[at(who)].push_back(what);
            };
            // Sorted by colour, so the level's numbering leaves no trace. An empty list gives 7,
            // which differs from the 0 used below for a missing one.
            auto setOf = [&](const List& l) {
                std::vector<std::uint64_t> v;
                for (int x : l) v.push_back(x >= 0 ? colour[at(x)] : 0);
                std::sort(v.begin(), v.end());
                std::uint64_t h = 7;
                for (auto x : v) h = mix(h, x);
                return h;
            };
            if (guards_)
                for (int i = 0; i < n_; ++i) {
                    const auto& c = p_.characters[at(i)];
                    // Guards and threats are paired by place. Where one list is shorter, the guard
                    // is -1 or the threats are 0.
                    for (std::size_t k = 0; k < std::max(c.saviour.size(), c.notCompatible.size());
                         ++k) {
                        const int guard = k < c.saviour.size() ? c.saviour[k] : -1;
                        const std::uint64_t threats =
                            k < c.notCompatible.size() ? setOf(c.notCompatible[k]) : 0;
                        const std::uint64_t g = guard >= 0 ? colour[at(guard)] : 0;
                        // The leading numbers 1 to 5 keep roles apart: guarded, guard, threat,
                        // owner and object.
                        note(i, mix(mix(1, k), mix(g, threats)));
                        note(guard, mix(mix(2, k), mix(colour[at(i)], threats)));
                        if (k < c.notCompatible.size())
                            for (int t : c.notCompatible[k])
                                note(t, mix(mix(3, k), mix(colour[at(i)], g)));
                    }
                }
            for (auto& rule : p_.rules)
                if (auto* o = std::get_if<ObjectGo>(&rule))
                    for (std::size_t k = 0; k < o->people.size() && k < o->objects.size(); ++k)
                        if (o->people[k] >= 0 && o->objects[k] >= 0) {
                            note(o->people[k], mix(4, colour[at(o->objects[k])]));
                            note(o->objects[k], mix(5, colour[at(o->people[k])]));
                        }
            std::vector<std::uint64_t> next(colour);
            for (int i = 0; i < n_; ++i) {
                auto& v = seen[at(i)];
                std::sort(v.begin(), v.end());
                for (auto x : v) next[at(i)] = mix(next[at(i)], x);
            }
            const auto nextCount = classes(next);
            colour = std::move(next);
            // Each new colour is mixed from the old one, so classes are expected only to split; an
            // unchanged count means nothing more was told apart.
            if (nextCount == count) break;
            count = nextCount;
        }
    }

    // Characters that can swap places with no rule the wiser: any of them stands for all.
    std::vector<int> twinClasses(const std::vector<std::uint64_t>& colour) const {
        std::vector<int> id(static_cast<std::size_t>(n_));
        std::iota(id.begin(), id.end(), 0);
        // The text in level order; a swap that leaves it unchanged is one that nothing in the key
        // can notice.
        const std::string plain = text(id);
        std::vector<int> cls(static_cast<std::size_t>(n_));
        std::iota(cls.begin(), cls.end(), 0);
        for (int a = 0; a < n_; ++a) {
            if (cls[at(a)] != a) continue;
            for (int b = a + 1; b < n_; ++b) {
                // Comparing colours is cheap and spares writing the text for pairs that cannot be
                // twins.
                if (cls[at(b)] != b || colour[at(a)] != colour[at(b)]) continue;
                std::vector<int> sw(id);
                std::swap(sw[at(a)], sw[at(b)]);
                if (text(sw) == plain) cls[at(b)] = a;
            }
        }
        return cls;
    }

    // Individualise one member of the first tied colour in turn (one per twin class), refine,
    // and keep the least text of the numberings reached.
    void search(const std::vector<std::uint64_t>& colour) {
        std::vector<int> order(static_cast<std::size_t>(n_));
        std::iota(order.begin(), order.end(), 0);
        // Stable, so ties stay in level order and the same level gives the same key even past the
        // cap.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return colour[at(a)] < colour[at(b)]; });
        std::size_t tie = order.size();
        for (std::size_t k = 0; k + 1 < order.size(); ++k)
            if (colour[at(order[k])] == colour[at(order[k + 1])]) {
                tie = k;
                break;
            }
        // Past the cap, choices still waiting in the callers are each written at once instead of
        // being split further.
        if (tie == order.size() || leaves_ >= kLeafCap) {
            // Each character's number is its place in colour order (ties, past the cap, in
            // level order).
            std::vector<int> number(static_cast<std::size_t>(n_));
            for (int k = 0; k < n_; ++k) number[at(order[at(k)])] = k;
            std::string t = text(number);
            // A text is never empty, so an empty best means none has been kept yet.
            if (best_.empty() || t < best_) best_ = std::move(t);
            ++leaves_;
            return;
        }
        const std::uint64_t tied = colour[at(order[tie])];
        std::set<int> triedClasses;
        // Every member of the tied colour must get its turn, for the least text may come from any
        // of them; four twins, though, cost one branch instead of four.
        for (std::size_t k = tie; k < order.size() && colour[at(order[k])] == tied; ++k) {
            const int x = order[k];
            // Twins of one already tried give the same numberings, unless an earlier choice
            // singled one of them out.
            if (!triedClasses.insert(twins_[at(x)]).second) continue;
            std::vector<std::uint64_t> next(colour);
            // The same constant for whichever member is chosen, so the new colour carries nothing
            // of its level number.
            next[at(x)] = mix(next[at(x)], 0xC0FFEEull);
            refine(next);
            search(next);
        }
    }

    // The puzzle with character i numbered number[i].
    std::string text(const std::vector<int>& number) const {
        auto num = [&](int x) { return x >= 0 ? number[at(x)] : -1; };
        // Sorted after renumbering, not before. If 0 becomes 3 and 2 becomes 1, the list 2, 0 is
        // written {1,3,}.
        auto set = [&](const List& l) {
            List v;
            for (int x : l) v.push_back(num(x));
            std::sort(v.begin(), v.end());
            std::string s = "{";
            for (int x : v) s += std::to_string(x) + ',';
            return s + '}';
        };
        // The inverse of number: who stands at each place, so that characters are written in their
        // new order.
        std::vector<int> who(static_cast<std::size_t>(n_));
        for (int i = 0; i < n_; ++i) who[at(number[at(i)])] = i;
        std::ostringstream s;
        s << "seats " << p_.seats << (weights_ ? " weighed" : "") << '\n';
        for (int k = 0; k < n_; ++k) {
            const auto& c = p_.characters[at(who[at(k)])];
            s << k << (c.rower ? " r" : " -") << (c.startsOnBank1 ? 1 : 2);
            if (weights_) s << " w" << c.weight;
            if (times_) s << " t" << c.crossingTime;
            if (values_) s << " v" << c.value;
            if (strongest_ && c.strongest) s << " strongest";
            if (guards_) {
                // Each protector with the group it keeps away, in the character's own order.
                for (std::size_t g = 0; g < std::max(c.saviour.size(), c.notCompatible.size()); ++g)
                    s << " by" << (g < c.saviour.size() ? num(c.saviour[g]) : -1) << "nc"
                      << (g < c.notCompatible.size() ? set(c.notCompatible[g]) : "{}");
            }
            s << '\n';
        }
        // Rules are written in the puzzle's own order, so the same rules in another order give
        // another key.
        for (std::size_t r = 0; r < p_.rules.size(); ++r) {
            if (std::holds_alternative<LoadLimit>(p_.rules[r])) continue;  // told by the weights
            s << ruleName(p_.rules[r]);
            if (auto* o = std::get_if<ObjectGo>(&p_.rules[r])) {
                // Each person owns the object at the same place.
                std::vector<std::pair<int, int>> pairs;
                // Sorting whole pairs drops the order of the lists but keeps who owns what. A
                // person without an object gets -1.
                for (std::size_t i = 0; i < o->people.size(); ++i)
                    pairs.emplace_back(num(o->people[i]),
                                       i < o->objects.size() ? num(o->objects[i]) : -1);
                std::sort(pairs.begin(), pairs.end());
                for (auto [a, b] : pairs) s << ' ' << a << ':' << b;
                for (std::size_t i = o->people.size(); i < o->objects.size(); ++i)
                    s << " :" << num(o->objects[i]);
            } else {
                for (auto& l : lists_[r]) s << ' ' << set(l);
            }
            // Numbers and flags a rule holds beside its lists; without them, puzzles differing
            // only in a time limit would share a key.
            std::visit(
                [&](const auto& rule) {
                    using T = std::decay_t<decltype(rule)>;
                    if constexpr (std::is_same_v<T, StrongestManGo>)
                        s << ' ' << rule.anchors << ' ' << rule.others;
                    else if constexpr (std::is_same_v<T, TimeGame>)
                        s << ' ' << rule.anchors << ' ' << rule.hasBudget;
                    else if constexpr (std::is_same_v<T, Timetakenwincondition>)
                        s << ' ' << rule.giventime;
                    else if constexpr (std::is_same_v<T, leastmovesGameOver>)
                        s << ' ' << rule.Minimummovesallowed;
                },
                p_.rules[r]);
            s << '\n';
        }
        return s.str();
    }

    // Numberings tried at most; past it the search takes ties in level order (still the same
    // key for the same level, only perhaps not for every renaming of it).
    static constexpr long kLeafCap = 5040;

    // Held by reference, so the puzzle must outlive this object.
    const Puzzle& p_;
    const int n_;
    const std::vector<std::vector<List>> lists_;
    const bool weights_, times_, values_, strongest_, guards_;
    std::vector<int> twins_;
    std::string best_;
    long leaves_ = 0;
};

}  // namespace

std::string canonicalKey(const Puzzle& p) {
    return Canon(p).key();
}

// Made of counts and grade figures, with no names or rules, so puzzles that are not duplicates can
// share it. Fractions are compared to six decimals.
std::string playKey(const Puzzle& p, const Grade& g) {
    int rowers = 0, onBank2 = 0;
    for (auto& c : p.characters) {
        rowers += c.rower;
        onBank2 += !c.startsOnBank1;
    }
    char s[256];
    std::snprintf(s, sizeof s, "seats %d cast %d rowers %d bank2 %d: %d %llu %zu %.6f %zu %zu %.6f %d",
                  p.seats, p.size(), rowers, onBank2, g.optimum,
                  static_cast<unsigned long long>(g.solutions), g.positions, g.branching, g.losses,
                  g.overloads, g.deadEnds, g.bringsBack);
    return s;
}

// A weighted sum, 0 if unsolved. With optimum 7, 15 positions, branching 2, 2 solutions, deadEnds
// 0.2 and bringsBack 1 it is 3.5 + 2.4 + 0.48 + 0.6 + 1 = 7.98.
double difficulty(const Grade& g) {
    if (!g.solved) return 0;
    const double positions = std::log2(1.0 + static_cast<double>(g.positions));
    // How rare an optimal play is among the plays of that length one could try: the
    // solutions against branching^optimum, in bits.
    const double tries = static_cast<double>(g.optimum) * std::log2(std::max(1.0, g.branching));
    // In that example 7 bits of tries less 1 bit of solutions leaves 6. The inner floor of 1 keeps
    // the logarithm from going below 0, the outer one stops many solutions from lowering the
    // score.
    const double rarity =
        std::max(0.0, tries - std::log2(std::max(1.0, static_cast<double>(g.solutions))));
    return 0.5 * g.optimum + 0.6 * positions + 0.08 * rarity + 3.0 * g.deadEnds +
           1.0 * g.bringsBack;
}

}  // namespace crossing
