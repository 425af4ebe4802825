#pragma once
// A level file made from a puzzle description: the board laid out for its cast, the boat for
// its seats, the rule components, badges for what the rules read, the texts in every language
// and the stored optimal solution.
#include <filesystem>
#include <string>
#include <vector>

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

// A badge a character wears for what the rules read: a picture of art/badges.
struct Badge {
    Badge(std::string n, std::string s, bool sm)
        : name(std::move(n)), sprite(std::move(s)), small(sm) {}
    std::string name;    // its object's name in the level ("OarBadge", "WeightBadge", ...)
    std::string sprite;  // resources path
    bool small = false;
};
// The badges of each character of `d.cast`, as the level made from it shows them. Throws
// DescriptionError when a badge has no picture.
std::vector<std::vector<Badge>> castBadges(const crossing::Description& d,
                                           const std::filesystem::path& contentDir);

// `levelName` is the level's resources path ("levels/Level26"). Throws DescriptionError when
// the description cannot make a level (unsolvable, a badge with no picture, ...). `contentDir`
// is where the pictures and the existing shown names are looked up.
MadeLevel makeLevel(const crossing::Description& d, const std::string& levelName,
                    const std::filesystem::path& contentDir);

// The level file as text, one line per character, marker or component.
std::string levelText(const nlohmann::ordered_json& level);

// The search cap of the description tools: the level checker's own.
constexpr std::size_t descriptionCap = 4'000'000;

// The phrases of a table file (key -> {"English": ..., "Hindi": ...}); empty when it is missing
// or unreadable.
nlohmann::ordered_json readPhraseTable(const std::filesystem::path& table);

// The stored solution in the level file's step form (a JSON list of taps and rows):
// `crews[k]` are the indexes into `characters` of who rides crossing k.
std::string hintSteps(const std::vector<std::string>& characters,
                      const std::vector<std::vector<int>>& crews);

}  // namespace fl
