#pragma once
#include <initializer_list>
#include <vector>

namespace fl {
class Object;
class World;
}

// A hint's demonstration plays the level from its start with steps that are not the player's:
// a tutorial watching the level would take them for the player's progress. While one is open
// the tutorial watches nothing and its hand is hidden; when it closes, the hand's visibility
// and the tutorial's progress are what they were before. A glide under way simply ends at
// its target meanwhile, since nothing else moves the hand.
class HandPause {
public:
    // True while a demonstration is open; `progress` are the tutorial's flags to keep.
    bool hold(fl::World& world, fl::Object* hand, std::initializer_list<bool*> progress = {});
    // The next hold would hide or give back the hand.
    bool changing(fl::World& world) const;

private:
    bool held_ = false;
    bool handWasActive_ = true;
    std::vector<bool> kept_;
};
