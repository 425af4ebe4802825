#pragma once
// A loaded level read as a value: its puzzle from the components' own fields (the level files
// stay as they are), and the position now on screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "game/crossing/Crossing.hpp"

namespace fl {
class Component;
class Object;
}  // namespace fl
class movboat;

namespace crossing {

struct SceneLevel {
    Puzzle puzzle;
    std::vector<fl::Ref<fl::Object>> characters;    // character i of the puzzle
    std::vector<const fl::Component*> ruleSources;  // the component behind each rule
    // Components that judge crossings in a way the value does not know: while there are any,
    // only the scene can say how this level judges.
    std::vector<std::string> unjudged;
    fl::Ref<movboat> boat;
    fl::Ref<fl::Object> boatObject;  // the boat as the characters know it
    fl::Ref<fl::Object> root;        // the level object

    int indexOf(const fl::Object* o) const;
    fl::Object* character(int i) const;
    int ruleOf(const fl::Component* c) const;
    // The position on screen: side flags, who sits in the boat, the boat's side, the time
    // spent and the move counter.
    CrossingState stateNow() const;
};

// The load limit of a level: its object tagged "weightlevel" weighs every crew on the boat's
// scales (1 to 100 kg).
std::optional<LoadLimit> loadLimitOf(const fl::Object& level);
// Reads the level object (its boat, its cast in lineup order, its rule components in the
// order they judge). `levelName` is the stem of its reason keys.
SceneLevel readLevel(fl::Object& level, const std::string& levelName);
// The level a component belongs to (the level manager's level, else its topmost ancestor),
// with the current level's name.
SceneLevel readLevelOf(const fl::Component& c);

}  // namespace crossing
