#pragma once
#include <string>

#include "engine/core/component.hpp"

namespace fl {
class Text;
}

// A chapter's sign on the level map: its title in the player's language, and the stars won
// in its levels out of all they offer.
class chapterbanner : public fl::Component {
public:
    // Editor fields: the two labels.
    fl::Ref<fl::Text> title;
    fl::Ref<fl::Text> stars;
    // Set by the map as it builds: the title's phrase, the chapter's number and its levels.
    std::string key;
    int number = 0;
    int FIRST = 0;
    int LAST = 0;
    // The title while the tables have no phrase `key`: this phrase with {number} filled in.
    std::string fallback = "ui/chapter";

    void onEnable() override;
    void onDisable() override;
    void Refresh();

    // Best stars won over the chapter's levels, and three for each of them.
    int earned() const;
    int possible() const { return LAST >= FIRST ? 3 * (LAST - FIRST + 1) : 0; }

private:
    bool listening = false;
};
