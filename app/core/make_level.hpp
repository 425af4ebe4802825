#pragma once
// `make-level` and `solve --puzzle`: the level maker's file side.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/crossing/MakeLevel.hpp"

namespace fl {

// Adds the phrases to a table file (created when missing); a key the table has is replaced.
void mergePhrases(const std::filesystem::path& table, const nlohmann::ordered_json& phrases);

// `solve --puzzle FILE|CODE`: prints "N crossings"; 1 with "no solution" when none exists, 2
// when the description or the code cannot be read.
int solveDescription(const std::string& file);
void registerMakeLevelCommand();
// `puzzle encode FILE`, `puzzle decode CODE`.
void registerPuzzleCommand();

}  // namespace fl
