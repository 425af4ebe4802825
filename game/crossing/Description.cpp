/*
 * Turns a JSON puzzle text into a Description holding a ready-to-play Puzzle, and searches such a
 * Puzzle for a shortest win. parseDescription runs a Reader over the parsed text: top() checks the
 * title, seats, limit, cast and rules in that order, and finish() then fills in what depends on
 * the complete rule list. The cast step builds the name index through which rules and protectors
 * become character positions, so it has to run before any rule is read. Faults are thrown as
 * DescriptionError with the path of the field. solve() needs no JSON: it walks the positions
 * breadth first through judgeCrossing.
 */
#include "game/crossing/Description.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

namespace crossing {
namespace {

using nlohmann::json;

// Builds the path of a list element, counted from 0: at("rules", 2) gives "rules[2]". Calls nest,
// so an element of a list within a list reads "cast[1].Notcompatible[0][2]".
std::string at(const std::string& field, std::size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

using FieldSpec = RuleField;
// The field spellings here are what the JSON must use and also the keys by which rule() fetches
// the values it has read. It fetches them with operator[], so a name changed here but not there
// gives an empty list or 0 instead of an error. Only Timetakenwincondition has an optional field,
// charchater.
const std::map<std::string, std::vector<FieldSpec>, std::less<>>& ruleFields() {
    // Built once at the first call and kept for the whole run, which lets ruleFieldsOf hand out
    // pointers into it. The transparent comparison allows lookup by string_view without making a
    // string.
    static const std::map<std::string, std::vector<FieldSpec>, std::less<>> fields = {
        {"TraitorScript", {{"traitors", true, true}, {"people", true, true}}},
        {"HuntersandSheepGameOver", {{"Hunters", true, true}, {"goat", true, true}}},
        {"dogaandpigsGameover", {{"people", true, true}}},
        {"lionandfoxGameover", {{"people", true, true}}},
        {"Greaternowin", {{"Dominant", true, true}, {"Weak", true, true}}},
        {"gretaernowin2",
         {{"Saviour", true, true}, {"Dominant", true, true}, {"Weak", true, true}}},
        {"Boysgirlswincondition", {}},
        {"Savior", {{"charachters", true, true}}},
        {"twomomGame", {{"Men", true, true}, {"charachters", true, true}}},
        {"TwoMomGamOver", {{"charcater", true, true}}},
        {"archenimiesGO", {{"archEnemies", true, true}, {"otherCharacters", true, true}}},
        {"ObjectGo", {{"people", true, true}, {"objects", true, true}}},
        {"StrongestManGo", {}},
        {"TimeGame", {}},
        {"Timetakenwincondition", {{"giventime", false, true}, {"charchater", true, false}}},
        {"leastmovesGameOver", {{"Minimummovesallowed", false, true}}},
        {"win", {}},
        // Shown only: the strongest man's crown, the wolf and child's looks.
        {"kingandpawn", {{"list", true, true}}},
        {"wolfandchildwincondition", {{"players", true, true}}},
    };
    return fields;
}

// Both ends of the range are allowed: with 1 and 6, the values 1 and 6 pass while 0, 7 and 2.5 are
// refused.
int wholeNumber(const json& v, const std::string& field, int lo, int hi) {
    // 5 and 5.0 alike; the range is checked before any conversion, so a huge number is a fault
    // of the field rather than of the program.
    if (!v.is_number()) throw DescriptionError(field, "must be a whole number");
    const double d = v.get<double>();
    // The finiteness test stands on its own because the floor of infinity is infinity again and
    // would pass as whole.
    if (!std::isfinite(d) || d != std::floor(d))
        throw DescriptionError(field, "must be a whole number");
    if (d < lo || d > hi)
        throw DescriptionError(field,
                               "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    // Nothing is lost in this conversion: d is whole and lies between two ints by now.
    return static_cast<int>(d);
}

// Refusing an empty text lets castOf take an empty name or look to mean that the field was never
// given.
std::string text(const json& v, const std::string& field) {
    if (!v.is_string()) throw DescriptionError(field, "must be a text");
    const auto s = v.get<std::string>();
    if (s.empty()) throw DescriptionError(field, "must not be empty");
    return s;
}

// Object names become paths ("@Shore1/Name") and phrase keys: letters, digits and '_' only.
bool plainName(const std::string& s) {
    // The byte ranges are spelled out, so the locale has no say and the bytes of an accented UTF-8
    // letter are refused. The limit of 40 counts bytes.
    return !s.empty() && s.size() <= 40 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// A key as a field name: as written when plain, else quoted (an empty key, control characters).
std::string keyName(const std::string& k) {
    return plainName(k) ? k : json(k).dump();
}

// Holds the description while it is being built. A position in d.cast is the same position in
// d.puzzle.characters, and the lists in the rules hold those positions, so neither may be
// reordered once names have been resolved.
struct Reader {
    Description d;
    // While castOf is still collecting members the value is a placeholder of -1. Names may be
    // looked up only after the final positions have been written.
    std::map<std::string, int> index;  // name -> character

    int character(const json& v, const std::string& field) const {
        const std::string name = text(v, field);
        auto it = index.find(name);
        if (it == index.end())
            throw DescriptionError(field, "no character named \"" + name + "\" in the cast");
        return it->second;
    }
    // Keeps the written order and any repeats, and lets an empty list through; a bad entry is
    // reported under its own path, such as "rules[1].Weak[0]".
    List names(const json& v, const std::string& field) const {
        if (!v.is_array()) throw DescriptionError(field, "must be a list of character names");
        List l;
        for (std::size_t i = 0; i < v.size(); ++i) l.push_back(character(v[i], at(field, i)));
        return l;
    }

    // The order of reading matters: castOf asks whether a limit is set, and rule() uses both the
    // seats and the cast index.
    void top(const json& j) {
        if (!j.is_object()) throw DescriptionError("(description)", "must be a JSON object");
        // Refusing unknown keys first makes a misspelt optional field an error instead of a
        // silently ignored one. "comment" is let through and not read.
        for (auto& [k, v] : j.items())
            if (k != "title" && k != "seats" && k != "limit" && k != "cast" && k != "rules" &&
                k != "comment")
                throw DescriptionError(keyName(k),
                                       "unknown field (title, seats, limit, cast, rules)");
        // j is const, and operator[] on a const json may not be used for a key that is absent, so
        // contains() has to come before each access.
        if (!j.contains("title")) throw DescriptionError("title", "missing");
        d.title = text(j["title"], "title");
        if (!j.contains("seats")) throw DescriptionError("seats", "missing");
        d.seats = wholeNumber(j["seats"], "seats", 1, 6);
        if (j.contains("limit")) {
            // Two tests in a row: 2000 fails the range, 80 passes it but fails the comparison with
            // gameLoadLimit. After this d.limit is either unset or exactly 100.
            d.limit = wholeNumber(j["limit"], "limit", 1, 1000);
            if (*d.limit != gameLoadLimit)
                throw DescriptionError("limit", "the game's scales weigh a load of 1 to " +
                                                    std::to_string(gameLoadLimit) +
                                                    " kg: the limit must be " +
                                                    std::to_string(gameLoadLimit));
        }
        if (!j.contains("cast")) throw DescriptionError("cast", "missing");
        if (!j["cast"].is_array() || j["cast"].empty())
            throw DescriptionError("cast", "must be a list of at least one character");
        castOf(j["cast"]);
        if (!j.contains("rules")) throw DescriptionError("rules", "missing");
        if (!j["rules"].is_array()) throw DescriptionError("rules", "must be a list");
        for (std::size_t i = 0; i < j["rules"].size(); ++i) rule(j["rules"][i], at("rules", i));
        // Looks at the rules in the puzzle, so kinds that only show something cannot count as
        // deciding the win. TimeGame does not count either without Timetakenwincondition.
        bool wins = false;
        for (auto& r : d.puzzle.rules)
            wins = wins || std::holds_alternative<win>(r) ||
                   std::holds_alternative<Timetakenwincondition>(r) ||
                   std::holds_alternative<Boysgirlswincondition>(r);
        if (!wins)
            throw DescriptionError(
                "rules",
                "no rule decides the win (win, Timetakenwincondition or Boysgirlswincondition)");
    }

    // Works in two passes. The first checks each member and sorts it by starting bank; the second,
    // once the final positions are known, resolves saviour and Notcompatible, which may name
    // characters written further down.
    void castOf(const json& cast) {
        static constexpr std::size_t most = 16;  // what the banks' two columns hold without overlap
        if (cast.size() > most)
            throw DescriptionError("cast",
                                   "at most " + std::to_string(most) + " characters fit on a bank");
        // The paths travel beside the members because sorting moves them. If cast[0] starts on
        // bank 2 and cast[1] on bank 1, d.cast holds cast[1] first, yet a later error still names
        // the place in the text.
        std::vector<CastMember> bank1, bank2;
        std::vector<std::string> where1, where2;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            const std::string f = at("cast", i);
            const json& c = cast[i];
            if (!c.is_object())
                throw DescriptionError(f, "must be an object with a name and a look");
            CastMember m;
            for (auto& [k, v] : c.items()) {
                const std::string ff = f + "." + keyName(k);
                if (k == "name") {
                    m.name = text(v, ff);
                    if (!plainName(m.name))
                        throw DescriptionError(ff, "letters, digits and _ only, at most 40");
                } else if (k == "look") {
                    m.look = text(v, ff);
                    if (!plainName(m.look))
                        throw DescriptionError(
                            ff, "a picture name of art/characters: letters, digits and _");
                } else if (k == "rows") {
                    if (!v.is_boolean()) throw DescriptionError(ff, "must be true or false");
                    m.rows = v.get<bool>();
                } else if (k == "bank") {
                    // Without this field a member keeps the default and starts on bank 1.
                    m.bank1 = wholeNumber(v, ff, 1, 2) == 1;
                } else if (k == "weight") {
                    m.weight = wholeNumber(v, ff, 0, 1000);
                } else if (k == "timetaken") {
                    // At least 1 when given, so the 0 later put into crossingTime can only mean
                    // that no time was written.
                    m.timetaken = wholeNumber(v, ff, 1, 60);
                } else if (k == "objval") {
                    m.objval = wholeNumber(v, ff, 0, 1000);
                } else if (k == "saviour" || k == "Notcompatible") {
                    // names are checked once the whole cast is known
                } else {
                    throw DescriptionError(ff,
                                           "unknown field (name, look, rows, bank, weight, "
                                           "timetaken, objval, saviour, "
                                           "Notcompatible)");
                }
            }
            if (m.name.empty()) throw DescriptionError(f + ".name", "missing");
            if (m.look.empty()) throw DescriptionError(f + ".look", "missing");
            // Asks whether a weight was written, not whether it is above zero: an explicit 0
            // satisfies it.
            if (d.limit && !m.weight)
                throw DescriptionError(f + ".weight", "missing: the boat weighs every load");
            // Presence counts here too, so a time together with an objval of 0 is still refused.
            if (m.timetaken && m.objval)
                throw DescriptionError(f, "a character has a crossing time or a value, not both");
            if (index.count(m.name))
                throw DescriptionError(f + ".name", "\"" + m.name + "\" is in the cast twice");
            // Marks the name as taken so that a repeat is noticed. The real position is unknown
            // until both banks are joined.
            index[m.name] = -1;
            (m.bank1 ? bank1 : bank2).push_back(m);
            (m.bank1 ? where1 : where2).push_back(f);
        }
        d.cast = bank1;
        d.cast.insert(d.cast.end(), bank2.begin(), bank2.end());
        std::vector<std::string> where = where1;
        where.insert(where.end(), where2.begin(), where2.end());
        for (std::size_t i = 0; i < d.cast.size(); ++i) index[d.cast[i].name] = static_cast<int>(i);
        // Leads from a final position back to the JSON object it came from. Each name was checked
        // to be a text and unique in the first pass, so the lookup finds exactly one slot per
        // member.
        std::vector<const json*> source(d.cast.size());
        for (auto& c : cast)
            source[static_cast<std::size_t>(index[c["name"].get<std::string>()])] = &c;
        for (std::size_t i = 0; i < d.cast.size(); ++i) {
            CastMember& m = d.cast[i];
            const json& c = *source[i];
            Character ch;
            ch.name = m.name;
            ch.rower = m.rows;
            // No field sets this flag: it follows from the exact name "Strongest".
            ch.strongest = m.name == "Strongest";
            ch.startsOnBank1 = m.bank1;
            ch.weight = m.weight.value_or(0);
            ch.crossingTime = m.timetaken.value_or(0);
            ch.value = m.objval.value_or(0);
            if (c.contains("saviour")) {
                ch.saviour = names(c["saviour"], where[i] + ".saviour");
                for (int s : ch.saviour)
                    m.saviour.push_back(d.cast[static_cast<std::size_t>(s)].name);
            }
            if (c.contains("Notcompatible")) {
                const json& nc = c["Notcompatible"];
                const std::string f = where[i] + ".Notcompatible";
                if (!nc.is_array())
                    throw DescriptionError(f, "must be a list of lists of character names");
                // The outer list is kept group by group, and an empty group still gets its entry,
                // so positions in m.Notcompatible match those in ch.notCompatible.
                for (std::size_t g = 0; g < nc.size(); ++g) {
                    ch.notCompatible.push_back(names(nc[g], at(f, g)));
                    m.Notcompatible.emplace_back();
                    for (int s : ch.notCompatible.back())
                        m.Notcompatible.back().push_back(d.cast[static_cast<std::size_t>(s)].name);
                }
            }
            // The demand runs one way: Notcompatible without a saviour is accepted.
            if (!m.saviour.empty() && m.Notcompatible.empty())
                throw DescriptionError(where[i] + ".Notcompatible",
                                       "a protected character needs who endangers it");
            d.puzzle.characters.push_back(std::move(ch));
        }
    }

    List everyoneOnBank1() const {
        List l;
        for (std::size_t i = 0; i < d.cast.size(); ++i)
            if (d.cast[i].bank1) l.push_back(static_cast<int>(i));
        return l;
    }

    // Checks the type, then the field names, then the values, and only then builds the rule. The
    // last branch of the chain takes whatever is left as win, so a new judging kind needs its own
    // branch as well as an entry in ruleFields().
    void rule(const json& r, const std::string& f) {
        if (!r.is_object()) throw DescriptionError(f, "must be an object with a type");
        if (!r.contains("type")) throw DescriptionError(f + ".type", "missing");
        const std::string type = text(r["type"], f + ".type");
        auto spec = ruleFields().find(type);
        if (spec == ruleFields().end())
            throw DescriptionError(f + ".type", "no rule kind \"" + type + "\"");
        for (auto item : r.items()) {
            // Named, not bound: a lambda cannot capture a structured binding in every compiler.
            const std::string k = item.key();
            if (k == "type") continue;
            const bool known = std::any_of(spec->second.begin(), spec->second.end(),
                                           [&](const FieldSpec& s) { return k == s.name; });
            if (!known) throw DescriptionError(f + "." + keyName(k), "unknown field of " + type);
        }
        std::map<std::string, List> lists;
        std::map<std::string, int> numbers;
        for (auto& s : spec->second) {
            const std::string ff = f + "." + s.name;
            // An absent optional field leaves no entry in the maps; the branch that builds the
            // rule has to deal with that.
            if (!r.contains(s.name)) {
                if (s.required) throw DescriptionError(ff, "missing");
                continue;
            }
            if (s.list)
                lists[s.name] = names(r[s.name], ff);
            else
                numbers[s.name] = wholeNumber(r[s.name], ff, 1, 10000);
        }
        // Recorded before the early return, so a kind that only shows something appears in d.rules
        // but not in d.puzzle.rules. The two lists can differ in length, and an index into one is
        // no index into the other.
        d.rules.push_back({type, r});
        if (showsOnly(type)) return;
        Rule v;
        if (type == "TraitorScript")
            v = TraitorScript{lists["traitors"], lists["people"]};
        else if (type == "HuntersandSheepGameOver")
            v = HuntersandSheepGameOver{lists["Hunters"], lists["goat"]};
        else if (type == "dogaandpigsGameover")
            v = dogaandpigsGameover{lists["people"]};
        else if (type == "lionandfoxGameover")
            v = lionandfoxGameover{lists["people"]};
        else if (type == "Greaternowin")
            v = Greaternowin{lists["Dominant"], lists["Weak"]};
        else if (type == "gretaernowin2")
            v = gretaernowin2{lists["Saviour"], lists["Dominant"], lists["Weak"]};
        else if (type == "Boysgirlswincondition") {
            // It counts the lists of the outnumbering rule beside it.
            const Greaternowin* g = nullptr;
            // The loop runs to the end, so with several Greaternowin rules the last one read so
            // far is used. The pointer leads into d.puzzle.rules and must not be used after the
            // push_back below, which may move the elements.
            for (auto& x : d.puzzle.rules)
                if (auto* gx = std::get_if<Greaternowin>(&x)) g = gx;
            if (!g)
                throw DescriptionError(
                    f,
                    "Boysgirlswincondition counts the Dominant and Weak of a Greaternowin rule "
                    "written before it");
            v = Boysgirlswincondition{g->Dominant, g->Weak};
        } else if (type == "Savior")
            v = Savior{lists["charachters"]};
        else if (type == "twomomGame")
            v = twomomGame{lists["Men"], lists["charachters"]};
        else if (type == "TwoMomGamOver")
            v = TwoMomGamOver{lists["charcater"]};
        else if (type == "archenimiesGO")
            v = archenimiesGO{lists["archEnemies"], lists["otherCharacters"]};
        else if (type == "ObjectGo")
            v = ObjectGo{lists["people"], lists["objects"]};
        else if (type == "StrongestManGo") {
            // The boat's seat anchors are its only children besides whoever rides.
            v = StrongestManGo{d.seats, 0, true};
        } else if (type == "TimeGame") {
            // The game's clock adds nothing for a crossing of three or more, and nothing at all
            // on boats of more than three seats: a wider boat would cross for free.
            if (d.seats > 2)
                throw DescriptionError(f,
                                       "the game times crossings of one or two passengers only: a "
                                       "boat of 1 or 2 seats (seats is " +
                                           std::to_string(d.seats) + ")");
            v = TimeGame{d.seats, true, false};  // its budget is set once every rule is read
        } else if (type == "Timetakenwincondition") {
            // The presence of the field decides, not its length: a written empty list stays empty,
            // and a missing one becomes everyone who starts on bank 1.
            v = Timetakenwincondition{numbers["giventime"], r.contains("charchater")
                                                                ? lists["charchater"]
                                                                : everyoneOnBank1()};
        } else if (type == "leastmovesGameOver")
            v = leastmovesGameOver{numbers["Minimummovesallowed"]};
        else
            v = win{everyoneOnBank1()};
        d.puzzle.rules.push_back(std::move(v));
    }

    // TimeGame may be written before the Timetakenwincondition that gives it a budget, so this
    // cannot be settled rule by rule. The weight limit shrinks to a yes or no because only one
    // value gets past top().
    void finish() {
        bool budget = false;
        for (auto& r : d.puzzle.rules)
            budget = budget || std::holds_alternative<Timetakenwincondition>(r);
        for (auto& r : d.puzzle.rules)
            if (auto* t = std::get_if<TimeGame>(&r)) t->hasBudget = budget;
        d.puzzle.seats = d.seats;
        d.puzzle.weightLimit = d.limit.has_value();
    }
};

}  // namespace

// The pointer leads into the static table and stays valid for the rest of the run; the caller does
// not own it.
const std::vector<RuleField>* ruleFieldsOf(std::string_view ruleType) {
    auto it = ruleFields().find(ruleType);
    return it == ruleFields().end() ? nullptr : &it->second;
}

// A kind named here also needs its entry in ruleFields(), or it is refused as unknown before this
// is asked.
bool showsOnly(std::string_view ruleType) {
    return ruleType == "kingandpawn" || ruleType == "wolfandchildwincondition";
}

Description parseDescription(std::string_view text, const std::string& levelName) {
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw DescriptionError("(description)", std::string("not JSON: ") + e.what());
    }
    Reader r;
    // A DescriptionError is no json::exception, so faults already tied to a field pass through
    // with their path intact.
    try {
        r.top(j);
        r.finish();
    } catch (const json::exception& e) {
        // Any access the checks above did not foresee still names no crash, only the text.
        throw DescriptionError("(description)", e.what());
    }
    r.d.puzzle.levelName = levelName;
    // r.d is a member and not a local variable, so without std::move the return would copy it.
    return std::move(r.d);
}

// Breadth-first search: nodes is both the queue and the record of how each position was reached.
// Solved and capped both false means the positions ran out without a win.
Solution solve(const Puzzle& p, std::size_t cap) {
    Solution out;
    const bool moves = countsMoves(p);
    auto key = [moves](const CrossingState& s) { return positionKey(s, moves); };
    // The parent is an index because the vector moves its elements as it grows. The start is node
    // 0 and its own parent, which is where the walk back stops.
    struct Node {
        CrossingState state;
        std::size_t parent;
        Mask crew;
    };
    std::vector<Node> nodes{{p.start(), 0, 0}};
    std::unordered_map<std::uint64_t, std::size_t> seen{{key(nodes[0].state), 0}};
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        // A copy, not a reference: the push_back further down may move the nodes while this state
        // is still in use.
        const CrossingState s = nodes[head].state;
        // Those standing where the boat is. With everyone 0b111 and bank1 0b001, a boat on bank 2
        // gives 0b110.
        const Mask here = s.boat1 ? s.bank1 : ~s.bank1 & p.everyone();
        // Steps through the non-empty subsets of here from the largest down: 0b101 gives 0b101,
        // 0b100, 0b001 and then 0, which ends the loop, so an empty boat is not tried.
        for (Mask crew = here; crew; crew = (crew - 1) & here) {
            if (std::popcount(crew) > p.seats) continue;
            CrossingState after;
            const Verdict v = judgeCrossing(p, s, crew, after);
            // Positions are expanded in order of their number of crossings, so the first win met
            // is a shortest one and the search can stop.
            if (v.outcome == Outcome::Won) {
                out.solved = true;
                out.crews.push_back(crew);
                // Collects the crews from the winning crossing back to the start, hence the
                // reverse afterwards.
                for (std::size_t n = head; n != 0; n = nodes[n].parent)
                    out.crews.push_back(nodes[n].crew);
                std::reverse(out.crews.begin(), out.crews.end());
                out.positions = seen.size();
                return out;
            }
            if (v.outcome != Outcome::Goes) continue;
            after = settled(after);
            // Stores the index the node is about to get, so this has to come before the push_back.
            // A position seen before was reached in no more crossings and is dropped.
            if (!seen.emplace(key(after), nodes.size()).second) continue;
            // The start counts too: with a cap of 1 the first new position already ends the search
            // undecided.
            if (seen.size() > cap) {
                out.capped = true;
                out.positions = seen.size();
                return out;
            }
            nodes.push_back(Node{after, head, crew});
        }
    }
    out.positions = seen.size();
    return out;
}

}  // namespace crossing
