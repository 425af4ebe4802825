#pragma once
// Levels made while the game runs (the daily crossing, a puzzle composed in the editor),
// played through the same path as the numbered levels: the rules popup, the stars against the
// made level's optimum, hints from its stored solution, undo, take back, the next-crossing
// hint, the win and lose popups. What differs:
// - it is registered for this run under a resources path of its own ("made/daily/2027-01-02"),
//   and its texts join the language tables for this run;
// - it has no level number: "maxunlockedlevel", "lastlevelplayed", the numbered levels' stars
//   and the level-up reports are left alone; its best stars (0 to 3) are kept under the
//   stored setting it names;
// - Next and Back return to the screen it was started from, not to a level N + 1.
//
// Use:
//   auto made = fl::makeLevel(description, "made/editor/draft", world.resources().contentDir());
//   MadeLevels::add(world, "made/editor/draft", made);
//   MadeLevels::play(world, {.name = "made/editor/draft", .titleKey = "made/editor/draft/title",
//                            .progressKey = "editor_stars_draft", .back = [] { reopen the editor
//                            }});
//   MadeLevels::bestStars(world, "editor_stars_draft");  // -1 until won
#include <functional>
#include <string>

#include "game/crossing/MakeLevel.hpp"

namespace fl {
class World;
}

namespace MadeLevels {

// Registers `made` (made by fl::makeLevel with this same `name`, so its reason and rules
// phrases carry the name) as the template `name`, and its phrases in every language they
// give. `title`, in English and Hindi, becomes the phrase name + "/title" (the top bar's
// title) when given. Adding a name again replaces it (for the next play). Throws
// std::invalid_argument for a made level of another name, fl::LoadError for a template the
// loader cannot read.
void add(fl::World& world, const std::string& name, const fl::MadeLevel& made,
         const std::string& titleEnglish = {}, const std::string& titleHindi = {});
bool has(fl::World& world, const std::string& name);
// The optimum of a registered made level (the stars' measure), 0 for an unknown name.
int optimum(fl::World& world, const std::string& name);

struct Play {
    std::string name{};         // as registered
    std::string titleKey{};     // the phrase of the top bar's title; empty: name + "/title"
    std::string progressKey{};  // the stored setting of its best stars; never a numbered one's key
    // Next and Back on the made level: after the level is gone and the level map is showing,
    // this brings back the screen it was started from. Empty: the level map.
    std::function<void()> back{};
};
// Loads and starts a registered made level. False when the name is not registered or the
// level cannot be built (the player is then where `back` takes them).
bool play(fl::World& world, Play play);
// The best stars kept under `progressKey`: 0 to 3, or -1 when never won.
int bestStars(fl::World& world, const std::string& progressKey);

}  // namespace MadeLevels
