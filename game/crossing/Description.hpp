#pragma once
// A puzzle written in a few lines of JSON, by hand or by the tools: a title, the seats, the cast
// and the rules, with character names where the level files write references. Read into the
// crossing value, so it is solved and judged exactly as the level made from it will be.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/crossing/Crossing.hpp"

namespace crossing {

// A description that cannot be read: `field` names where (e.g. "rules[2].Weak[0]").
class DescriptionError : public std::runtime_error {
public:
    DescriptionError(std::string field, const std::string& problem)
        : std::runtime_error(field + ": " + problem), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

struct CastMember {
    std::string name;
    std::string look;
    bool rows = true;
    bool bank1 = true;  // where it starts
    std::optional<int> weight;
    std::optional<int> timetaken;
    std::optional<int> objval;
    std::vector<std::string> saviour;                     // its protectors
    std::vector<std::vector<std::string>> Notcompatible;  // per protector, who endangers it
};

struct RuleDescription {
    std::string type;
    nlohmann::json fields;  // as written, character names resolved and checked
};

struct Description {
    std::string title;
    int seats = 0;
    std::optional<int> limit;
    std::vector<CastMember> cast;  // bank 1's in their order, then bank 2's
    std::vector<RuleDescription> rules;
    Puzzle puzzle;  // characters in `cast` order
};

// The load limit the game's scales know: a crossing carries 1 to 100 kg.
constexpr int gameLoadLimit = 100;
// A field of a rule kind as a description writes it.
struct RuleField {
    const char* name;
    bool list;  // a list of character names; else a whole number
    bool required;
};
// The fields of a rule kind in the order they are read; null for no such kind.
const std::vector<RuleField>* ruleFieldsOf(std::string_view ruleType);
// Rule kinds a description may name that only show something and judge nothing.
bool showsOnly(std::string_view ruleType);

// Reads a description; `levelName` becomes the stem of the puzzle's reason keys. Every fault
// of the text is a DescriptionError naming the field.
Description parseDescription(std::string_view text, const std::string& levelName = "levels/Puzzle");

// Optimal play on the value, without twins merged (descriptions are small): one shortest win.
struct Solution {
    bool solved = false;
    bool capped = false;        // stopped at the cap before it knew
    std::vector<Mask> crews;    // the crossings of one shortest win
    std::size_t positions = 0;  // positions reached
};
Solution solve(const Puzzle& p, std::size_t cap);

}  // namespace crossing
