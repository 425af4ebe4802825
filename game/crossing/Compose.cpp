/*
 * Translates between the editor's composition, where rules point at characters by cast index, and
 * the puzzle description, where they point by name, and asks the solver what a composition is
 * worth. Both directions take a rule's list fields from rolesOf, so position k in `who` means the
 * same field either way. prove checks the composition for gaps, writes it out with descriptionOf,
 * parses that text back and grades the puzzle. compositionOf goes the other way and keeps just
 * what the editor can show.
 */
#include "game/crossing/Compose.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "game/crossing/Grade.hpp"

namespace crossing {
namespace {

using ojson = nlohmann::ordered_json;

// This kind gets its own branch in both directions, because two of its three roles are stored on
// the characters and not in the rule.
constexpr const char* protectorRule = "Savior";

// Keeps the order of first appearance; a linear search is enough for lists as short as a cast.
void addUnique(std::vector<std::string>& to, const std::string& s) {
    if (std::find(to.begin(), to.end(), s) == to.end()) to.push_back(s);
}

}  // namespace

const std::vector<std::string>& composableKinds() {
    // The kinds whose every field is a list of characters or one number (and the protector
    // rule, whose cast data the editor writes); the rest read cast data laid out per
    // protector, or a character known by name, which a tap cannot set.
    static const std::vector<std::string> kinds = {
        "Savior",        "TraitorScript",     "HuntersandSheepGameOver",
        "archenimiesGO", "Greaternowin",      "gretaernowin2",
        "ObjectGo",      "leastmovesGameOver"};
    return kinds;
}

// The protector rule's roles are spelled out because the last two are character fields. For other
// kinds the order is that of ruleFieldsOf, and a kind it does not know gives an empty list.
std::vector<std::string> rolesOf(const std::string& type) {
    if (type == protectorRule) return {"charachters", "saviour", "Notcompatible"};
    std::vector<std::string> out;
    if (const auto* fields = ruleFieldsOf(type))
        for (const RuleField& f : *fields)
            if (f.list) out.push_back(f.name);
    return out;
}

// Takes the first field that is not a list. Empty means the kind has no number or is unknown, and
// callers test for that before using the name as a key.
std::string numberFieldOf(const std::string& type) {
    if (const auto* fields = ruleFieldsOf(type))
        for (const RuleField& f : *fields)
            if (!f.list) return f.name;
    return "";
}

// Works in passes: the rules are read first to collect what must be written on each character,
// then the cast is written, then the rules. Indexes outside the cast are skipped, so a stale index
// drops a name and does not read past the end.
ojson descriptionOf(const Composition& c) {
    ojson d;
    d["title"] = c.title;
    d["seats"] = c.seats;
    if (c.limit) d["limit"] = gameLoadLimit;
    const std::size_t n = c.cast.size();
    std::vector<std::vector<std::string>> saviours(n);
    std::vector<std::vector<std::string>> enemies(n);
    std::set<int> objects;
    auto nameOf = [&](int i) { return c.cast[static_cast<std::size_t>(i)].name; };
    auto valid = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    for (const ComposedRule& r : c.rules) {
        // With `who` = {{0, 1}, {2}, {0, 1, 3}}, character 0 gets saviour 2 and enemies 1 and 3,
        // and character 1 gets saviour 2 and enemies 0 and 3. Several protector rules for one
        // character add up.
        if (r.type == protectorRule && r.who.size() == 3) {
            for (int p : r.who[0]) {
                if (!valid(p)) continue;
                for (int s : r.who[1])
                    if (valid(s)) addUnique(saviours[static_cast<std::size_t>(p)], nameOf(s));
                // Nobody endangers themself: one rule may protect a group from its own members.
                for (int e : r.who[2])
                    if (valid(e) && e != p)
                        addUnique(enemies[static_cast<std::size_t>(p)], nameOf(e));
            }
        }
        // The second role of this kind lists the coins; remembering them here lets the cast pass
        // give an objval to those members.
        if (r.type == "ObjectGo" && r.who.size() == 2)
            for (int o : r.who[1]) objects.insert(o);
    }
    ojson cast = ojson::array();
    for (std::size_t i = 0; i < n; ++i) {
        const ComposedMember& m = c.cast[i];
        ojson j;
        j["name"] = m.name;
        j["look"] = m.look;
        if (!m.rows) j["rows"] = false;
        if (c.limit) j["weight"] = m.weight;
        // A crossing time below 1 is written as 1, so each crossing costs something against the
        // budget.
        if (c.timeBudget > 0)
            j["timetaken"] = std::max(1, m.timetaken);
        else if (objects.count(static_cast<int>(i)))
            j["objval"] = m.objval;
        // Both fields are written as soon as one has content. Notcompatible is a list of groups,
        // and the editor uses one group, at index 0, where compositionOf and the protector rule
        // look for it.
        if (!saviours[i].empty() || !enemies[i].empty()) {
            j["saviour"] = saviours[i];
            j["Notcompatible"] = ojson::array({enemies[i]});
        }
        cast.push_back(std::move(j));
    }
    d["cast"] = std::move(cast);
    ojson rules = ojson::array();
    // The goal comes from the budget, not from the composed rules. TimeGame must stand before
    // Timetakenwincondition: rules are judged in order, and the second compares a total to which
    // the first has just added this crossing.
    if (c.timeBudget > 0) {
        rules.push_back({{"type", "TimeGame"}});
        rules.push_back({{"type", "Timetakenwincondition"}, {"giventime", c.timeBudget}});
    } else {
        rules.push_back({{"type", "win"}});
    }
    bool protectors = false;
    for (const ComposedRule& r : c.rules) {
        ojson j;
        j["type"] = r.type;
        const auto roles = rolesOf(r.type);
        if (r.type == protectorRule) {
            // The protector rules are one component: who it walks, in the order composed; what
            // protects each is written on the character.
            if (protectors) continue;
            ojson who = ojson::array();
            // Gathers the protected of all protector rules at the first one met. Rules protecting
            // {0} and {1, 0} give one list with the names of 0 and 1, each once.
            for (const ComposedRule& q : c.rules)
                if (q.type == protectorRule && !q.who.empty())
                    for (int i : q.who[0])
                        if (valid(i) && std::find(who.begin(), who.end(), nameOf(i)) == who.end())
                            who.push_back(nameOf(i));
            j["charachters"] = std::move(who);
            protectors = true;
        } else {
            // A role with no entry in `who` is still written, as an empty list, so the field is
            // present in the description.
            for (std::size_t k = 0; k < roles.size(); ++k) {
                ojson who = ojson::array();
                if (k < r.who.size())
                    for (int i : r.who[k])
                        if (valid(i)) who.push_back(nameOf(i));
                j[roles[k]] = std::move(who);
            }
        }
        const std::string number = numberFieldOf(r.type);
        // The number is raised to at least 1, so an unset 0 is written as 1. The time budget is
        // left out here because the goal rules above already carry it.
        if (!number.empty() && r.type != "Timetakenwincondition") j[number] = std::max(1, r.number);
        rules.push_back(std::move(j));
    }
    d["rules"] = std::move(rules);
    return d;
}

// Rule kinds outside composableKinds are dropped. The goal and timing rules among them are not
// lost, since descriptionOf writes them again from timeBudget, and the load limit survives as a
// flag.
Composition compositionOf(const Description& d) {
    Composition c;
    c.title = d.title;
    c.seats = d.seats;
    c.limit = d.limit.has_value();
    // Cast members are appended in the description's order, so an index found here is valid in
    // both d.cast and c.cast.
    std::map<std::string, int> index;
    for (const CastMember& m : d.cast) {
        index[m.name] = static_cast<int>(c.cast.size());
        c.cast.push_back({m.look, m.name, m.rows, m.weight.value_or(0), m.timetaken.value_or(0),
                          m.objval.value_or(0)});
    }
    // Turns names into cast indexes in the order given; a name that is not in the cast is left
    // out.
    auto who = [&](const nlohmann::json& names) {
        std::vector<int> out;
        for (auto& x : names)
            if (auto it = index.find(x.get<std::string>()); it != index.end())
                out.push_back(it->second);
        return out;
    };
    const auto& kinds = composableKinds();
    for (const RuleDescription& r : d.rules) {
        // Read before the filter on the next line, which skips this kind because the editor shows
        // it as a budget and not as a rule.
        if (r.type == "Timetakenwincondition") c.timeBudget = r.fields.value("giventime", 0);
        if (std::find(kinds.begin(), kinds.end(), r.type) == kinds.end()) continue;
        ComposedRule cr;
        cr.type = r.type;
        if (r.type == protectorRule) {
            // One editor rule per protectors and enemies shared: the jealous husbands are a
            // rule for each wife.
            std::vector<ComposedRule> groups;
            for (int p : who(r.fields["charachters"])) {
                const CastMember& m = d.cast[static_cast<std::size_t>(p)];
                const std::vector<int> saviours = who(nlohmann::json(m.saviour));
                // Only the first incompatible group is taken, the one descriptionOf writes.
                const std::vector<int> enemies = m.Notcompatible.empty()
                                                     ? std::vector<int>{}
                                                     : who(nlohmann::json(m.Notcompatible[0]));
                // If 0 and 1 both have saviours {4} and enemies {5}, they end up in one rule {{0,
                // 1}, {4}, {5}}. The lists are compared in order, so {4, 6} and {6, 4} make two
                // rules.
                auto same = std::find_if(groups.begin(), groups.end(), [&](const ComposedRule& g) {
                    return g.who[1] == saviours && g.who[2] == enemies;
                });
                if (same == groups.end())
                    groups.push_back({protectorRule, {{p}, saviours, enemies}, 0});
                else
                    same->who[0].push_back(p);
            }
            for (auto& g : groups) c.rules.push_back(std::move(g));
            continue;
        } else {
            for (auto& role : rolesOf(r.type))
                cr.who.push_back(r.fields.contains(role) ? who(r.fields[role])
                                                         : std::vector<int>{});
            const std::string number = numberFieldOf(r.type);
            if (!number.empty()) cr.number = r.fields.value(number, 0);
        }
        c.rules.push_back(std::move(cr));
    }
    return c;
}

// The kind stays Incomplete through every check before the solver runs, so an early return there
// needs to set just the reason and its number.
Proof prove(const Composition& c, std::size_t cap) {
    Proof p;
    p.kind = Proof::Kind::Incomplete;
    if (c.cast.empty()) {
        p.reason = "editor/why_no_cast";
        return p;
    }
    // Stops at the first rule with an empty role and reports its place counted from 1, as the
    // player sees the list.
    for (std::size_t k = 0; k < c.rules.size(); ++k) {
        const auto& r = c.rules[k];
        const auto roles = rolesOf(r.type);
        for (std::size_t i = 0; i < roles.size(); ++i)
            if (i >= r.who.size() || r.who[i].empty()) {
                p.reason = "editor/why_rule_needs_who";
                p.n = static_cast<int>(k) + 1;
                return p;
            }
    }
    // TimeGame adds no time for a crew of three or more, so a bigger boat would make timed
    // crossings free.
    if (c.timeBudget > 0 && c.seats > 2) {
        p.reason = "editor/why_time_seats";
        return p;
    }
    Description d;
    try {
        // Goes through text so that the composition passes the same parser as any saved or shared
        // puzzle.
        d = parseDescription(descriptionOf(c).dump());
    } catch (const DescriptionError&) {
        p.reason = "editor/why_cannot_read";
        return p;
    }
    const Grade g = grade(d.puzzle, cap);
    // Set before the cap is tested, so a puzzle that is too big also reports how far the search
    // went.
    p.positions = g.positions;
    if (g.capped) {
        p.kind = Proof::Kind::TooBig;
        p.reason = "editor/why_too_big";
        p.n = static_cast<int>(cap);
        return p;
    }
    if (!g.solved) {
        p.kind = Proof::Kind::Unsolvable;
        // Under a load limit a rower counts only if it can cross alone, with a weight from 1 to
        // gameLoadLimit. This picks the reason shown; the solver has already found that there is
        // no win.
        const bool rower = std::any_of(c.cast.begin(), c.cast.end(), [&](auto& m) {
            return m.rows && (!c.limit || (m.weight >= 1 && m.weight <= gameLoadLimit));
        });
        p.reason = !rower ? (c.limit ? "editor/why_rowers_too_heavy" : "editor/why_no_rower")
                          : "editor/why_every_way_loses";
        return p;
    }
    p.crossings = g.optimum;
    // Trivial means the solver met no loss, no overload and no dead end, so the rules never get in
    // the player's way.
    p.kind = g.losses == 0 && g.overloads == 0 && g.deadEnds == 0 ? Proof::Kind::Trivial
                                                                  : Proof::Kind::Solvable;
    p.reason = p.kind == Proof::Kind::Trivial ? "editor/why_nothing_loses" : "";
    return p;
}

}  // namespace crossing
