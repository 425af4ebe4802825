#pragma once
// A puzzle as the player composes it in the editor: the cast, the boat, the budgets and the
// rules, each rule a kind and who it applies to. It becomes a puzzle description, so the
// solver, the level maker and the share code take it as they take any other.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/crossing/Description.hpp"

namespace crossing {

struct ComposedMember {
    std::string look;
    std::string name;  // letters, digits and '_'; unique in the cast
    bool rows = true;
    int weight = 0;     // kg, read under a load limit
    int timetaken = 0;  // read when the crossings are timed
    int objval = 0;     // a coin's value, read by the value rule
};

struct ComposedRule {
    std::string type;  // a rule kind of the descriptions
    // Who each of its list fields names (indexes into the cast), in the kind's field order;
    // for the protector rule: the protected, their protectors, who endangers them.
    std::vector<std::vector<int>> who;
    int number = 0;  // its whole-number field, if it has one
};

struct Composition {
    std::string title = "My crossing";
    int seats = 2;
    bool limit = false;  // the scales: every crossing carries 1 to 100 kg
    int timeBudget = 0;  // 0: untimed; else the crossings' time budget
    std::vector<ComposedMember> cast;
    std::vector<ComposedRule> rules;
};

// The roles of a rule kind the editor offers, in the order of `ComposedRule::who`: the field
// names of its lists (the protector rule's three are "charachters", "saviour", "Notcompatible").
std::vector<std::string> rolesOf(const std::string& type);
// The rule kinds the editor offers, in the order it shows them.
const std::vector<std::string>& composableKinds();
// Whether the kind has a whole-number field, and its name.
std::string numberFieldOf(const std::string& type);

nlohmann::ordered_json descriptionOf(const Composition& c);
// The composition of a description (one the editor opens from a code or a saved puzzle).
Composition compositionOf(const Description& d);

// What the solver says right after a change.
struct Proof {
    enum class Kind { Solvable, Trivial, Unsolvable, TooBig, Incomplete } kind = Kind::Incomplete;
    int crossings = 0;  // a shortest win: the three-star target
    // Why, as a phrase key of the editor ("editor/why_no_rower", ...) and a value for its
    // {n} token.
    std::string reason;
    int n = 0;
    std::size_t positions = 0;
};
Proof prove(const Composition& c, std::size_t cap);

// The solver's bound for an answer on the spot: the bench keeps an answer at that bound within
// 100 ms.
constexpr std::size_t composeCap = 50'000;

}  // namespace crossing
