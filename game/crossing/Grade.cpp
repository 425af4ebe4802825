#include "game/crossing/Grade.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <numeric>
#include <sstream>
#include <unordered_map>

namespace crossing {
namespace {

template <class T>
bool has(const Puzzle& p) {
    return std::any_of(p.rules.begin(), p.rules.end(),
                       [](const Rule& r) { return std::holds_alternative<T>(r); });
}

}  // namespace

Grade grade(const Puzzle& p, std::size_t cap) {
    Grade g;
    const bool moves = countsMoves(p);
    struct Node {
        CrossingState state;
        int depth;
        std::uint64_t ways;  // shortest ways here
        std::size_t parent;
        Mask crew;
    };
    std::vector<Node> nodes{{p.start(), 0, 1, 0, 0}};
    std::unordered_map<std::uint64_t, std::size_t> seen{{positionKey(p.start(), moves), 0}};
    std::vector<std::vector<std::size_t>> into(1);  // who reaches each position
    std::vector<bool> wins(1, false);               // a crossing from here wins
    std::size_t goOn = 0;
    std::size_t winner = 0;  // a position from which a shortest win's last crossing leaves
    Mask lastCrew = 0;
    auto saturating = [](std::uint64_t a, std::uint64_t b) {
        return a > std::numeric_limits<std::uint64_t>::max() - b
                   ? std::numeric_limits<std::uint64_t>::max()
                   : a + b;
    };
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        const CrossingState s = nodes[head].state;
        const bool all = forEachCrew(p, s, [&](Mask crew) {
            CrossingState after;
            const Verdict v = judgeCrossing(p, s, crew, after);
            if (v.outcome == Outcome::Lost) ++g.losses;
            if (v.refusal == Refusal::Load) ++g.overloads;
            if (v.outcome == Outcome::Won) {
                ++goOn;
                wins[head] = true;
                const int d = nodes[head].depth + 1;
                if (!g.solved || d < g.optimum) {
                    g.solved = true;
                    g.optimum = d;
                    g.solutions = 0;
                    winner = head;
                    lastCrew = crew;
                }
                if (d == g.optimum) g.solutions = saturating(g.solutions, nodes[head].ways);
                return true;
            }
            if (v.outcome != Outcome::Goes) return true;
            ++goOn;
            after = settled(after);
            auto [it, fresh] = seen.emplace(positionKey(after, moves), nodes.size());
            if (fresh) {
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
            into[to].push_back(head);
            if (nodes[to].depth == nodes[head].depth + 1)
                nodes[to].ways = saturating(nodes[to].ways, nodes[head].ways);
            return true;
        });
        if (!all) return g;
    }
    g.positions = nodes.size();
    g.branching = static_cast<double>(goOn) / static_cast<double>(nodes.size());
    // Positions from which a win can still be reached: back from those that win at once.
    std::vector<bool> alive(nodes.size(), false);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (wins[i]) {
            alive[i] = true;
            stack.push_back(i);
        }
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
    g.deadEnds = static_cast<double>(dead) / static_cast<double>(nodes.size());
    if (g.solved) {
        // The crossings back to bank 1 of one shortest win that carry more than one rower.
        std::vector<std::pair<bool, Mask>> way{{nodes[winner].state.boat1, lastCrew}};
        for (std::size_t n = winner; n != 0; n = nodes[n].parent)
            way.emplace_back(nodes[nodes[n].parent].state.boat1, nodes[n].crew);
        for (auto& [fromBank1, crew] : way) {
            if (fromBank1) continue;
            const bool loneRower =
                std::popcount(crew) == 1 &&
                p.characters[static_cast<std::size_t>(std::countr_zero(crew))].rower;
            if (!loneRower) ++g.bringsBack;
        }
    }
    return g;
}

std::string canonicalKey(const Puzzle& p) {
    const int n = p.size();
    const bool weights = p.loadLimit() != nullptr, times = has<TimeGame>(p),
               values = has<ObjectGo>(p), strongest = has<StrongestManGo>(p);
    const bool guards = has<Savior>(p) || has<twomomGame>(p) || has<TwoMomGamOver>(p) ||
                        has<dogaandpigsGameover>(p) || has<lionandfoxGameover>(p);
    auto mix = [](std::uint64_t h, std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h * 0xBF58476D1CE4E5B9ull;
    };
    // Where each character stands in the rules' lists, as a set per list.
    std::vector<std::vector<List>> lists(p.rules.size());
    for (std::size_t r = 0; r < p.rules.size(); ++r)
        std::visit(
            [&](const auto& rule) {
                using T = std::decay_t<decltype(rule)>;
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
    std::vector<std::uint64_t> inv(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto& c = p.characters[static_cast<std::size_t>(i)];
        std::uint64_t h = mix(c.rower, c.startsOnBank1);
        h = mix(h, weights ? static_cast<std::uint64_t>(c.weight) : 0);
        h = mix(h, times ? static_cast<std::uint64_t>(c.crossingTime) : 0);
        h = mix(h, values ? static_cast<std::uint64_t>(c.value) : 0);
        h = mix(h, strongest && c.strongest);
        for (std::size_t r = 0; r < lists.size(); ++r)
            for (std::size_t l = 0; l < lists[r].size(); ++l)
                h = mix(h,
                        std::count(lists[r][l].begin(), lists[r][l].end(), i) * (r * 16 + l + 1));
        inv[static_cast<std::size_t>(i)] = h;
    }
    // Told apart further by whom they are guarded by and endangered by.
    for (int round = 0; guards && round < 3; ++round) {
        std::vector<std::uint64_t> next(inv);
        for (int i = 0; i < n; ++i) {
            const auto& c = p.characters[static_cast<std::size_t>(i)];
            auto setOf = [&](const List& l) {
                std::vector<std::uint64_t> v;
                for (int x : l) v.push_back(x >= 0 ? inv[static_cast<std::size_t>(x)] : 0);
                std::sort(v.begin(), v.end());
                std::uint64_t h = 7;
                for (auto x : v) h = mix(h, x);
                return h;
            };
            std::uint64_t h = mix(inv[static_cast<std::size_t>(i)], setOf(c.saviour));
            for (auto& g : c.notCompatible) h = mix(h, setOf(g));
            next[static_cast<std::size_t>(i)] = h;
        }
        inv = next;
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return inv[static_cast<std::size_t>(a)] < inv[static_cast<std::size_t>(b)];
    });
    std::vector<int> at(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        at[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k;
    auto set = [&](const List& l) {
        List v;
        for (int x : l) v.push_back(x >= 0 ? at[static_cast<std::size_t>(x)] : -1);
        std::sort(v.begin(), v.end());
        std::ostringstream s;
        s << '{';
        for (int x : v) s << x << ',';
        s << '}';
        return s.str();
    };
    std::ostringstream s;
    s << "seats " << p.seats << (weights ? " weighed" : "") << '\n';
    for (int k = 0; k < n; ++k) {
        const auto& c = p.characters[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        s << k << (c.rower ? " r" : " -") << (c.startsOnBank1 ? 1 : 2);
        if (weights) s << " w" << c.weight;
        if (times) s << " t" << c.crossingTime;
        if (values) s << " v" << c.value;
        if (strongest && c.strongest) s << " strongest";
        if (guards) {
            s << " by" << set(c.saviour);
            for (auto& g : c.notCompatible) s << " nc" << set(g);
        }
        s << '\n';
    }
    for (std::size_t r = 0; r < p.rules.size(); ++r) {
        if (std::holds_alternative<LoadLimit>(p.rules[r])) continue;  // told by the weights above
        s << ruleName(p.rules[r]);
        if (auto* o = std::get_if<ObjectGo>(&p.rules[r])) {
            // Each person owns the object at the same place.
            std::vector<std::pair<int, int>> pairs;
            for (std::size_t i = 0; i < o->people.size(); ++i)
                pairs.emplace_back(
                    o->people[i] >= 0 ? at[static_cast<std::size_t>(o->people[i])] : -1,
                    i < o->objects.size() && o->objects[i] >= 0
                        ? at[static_cast<std::size_t>(o->objects[i])]
                        : -1);
            std::sort(pairs.begin(), pairs.end());
            for (auto [a, b] : pairs) s << ' ' << a << ':' << b;
        } else {
            for (auto& l : lists[r]) s << ' ' << set(l);
        }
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
            p.rules[r]);
        s << '\n';
    }
    return s.str();
}

}  // namespace crossing
