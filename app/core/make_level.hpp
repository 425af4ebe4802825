#pragma once
// A level file made from a puzzle description: the board laid out for its cast, the boat for
// its seats, the rule components, badges for what the rules read, the texts in every language
// and the stored optimal solution.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/crossing/Description.hpp"

namespace fl {

struct MadeLevel {
    // In the order the level files write their fields (name first).
    nlohmann::ordered_json level;
    nlohmann::ordered_json
        phrases;  // key -> {"English": ..., "Hindi": ...}: rules text, reasons, shown names
    int optimum = 0;
};

// `levelName` is the level's resources path ("levels/Level26"). Throws DescriptionError when
// the description cannot make a level (unsolvable, a badge with no picture, ...). `contentDir`
// is where the pictures and the existing shown names are looked up.
MadeLevel makeLevel(const crossing::Description& d, const std::string& levelName,
                    const std::filesystem::path& contentDir);

// The level file as text, one line per character, marker or component.
std::string levelText(const nlohmann::ordered_json& level);

// Adds the phrases to a table file (created when missing); a key the table has is replaced.
void mergePhrases(const std::filesystem::path& table, const nlohmann::ordered_json& phrases);

// The search cap of the description tools: the level checker's own.
constexpr std::size_t descriptionCap = 4'000'000;

// `solve --puzzle FILE`: prints "N crossings"; 1 with "no solution" when none exists, 2 when
// the description cannot be read.
int solveDescription(const std::string& file);
void registerMakeLevelCommand();

}  // namespace fl
