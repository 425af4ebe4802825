#pragma once
// Puzzles made in families, one per rule kind and a few of their combinations, each graded by
// the solver; the unsolvable, the trivial and duplicates are left out of the catalogue.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/crossing/Grade.hpp"

namespace fl {

struct Candidate {
    std::string family;
    nlohmann::json description;  // a puzzle description (make-level reads it)
    crossing::Grade grade;
    std::string key;  // canonical: equal for duplicates
};

struct Catalogue {
    std::uint32_t seed = 0;
    std::vector<Candidate> puzzles;
    std::map<std::string, int>
        rejected;  // why, how many: unsolvable, trivial, duplicate, capped, ...
};

// Every family's candidates for `seed` (the same seed gives the same catalogue), graded and
// sifted. `cap`: positions searched per candidate. A candidate whose canonical or play key is
// in `known` (the puzzles of levels already made, say) is left out as "known"; one that plays
// as an earlier one does, as "plays alike".
Catalogue generate(std::uint32_t seed, std::size_t cap = 200'000,
                   const std::set<std::string>& known = {});
// The candidates of one family before grading, for `seed`.
std::vector<nlohmann::json> familyCandidates(const std::string& family, std::uint32_t seed);
std::vector<std::string> familyNames();

nlohmann::json catalogueJson(const Catalogue& c);

}  // namespace fl
