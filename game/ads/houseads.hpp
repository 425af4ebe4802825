#pragma once
#include <string>
#include <vector>

#include <cstdint>

#include "engine/core/component.hpp"

namespace fl {
class Localization;
}

// The game's own offers shown by the local ad network, and the words of the ad screens: data
// of the main scene, translated through the game's tables and handed to the network again
// whenever the player's language changes.
class houseads : public fl::Component {
public:
    // An offer's colour as the data spells it, "#rrggbb".
    struct Colour {
        std::uint32_t rgb = 0x1d6fa5;
    };
    struct Offer {
        std::string title;  // phrase keys
        std::string line;
        Colour colour;
        std::string picture;
    };
    // Editor fields: the offers, then the phrase keys of the screens' words and of the
    // reward a rewarded ad earns ({reward} in the reward lines).
    std::vector<Offer> ads;
    std::string badge, interstitial, rewarded, action, rewardin, rewardearned, reward;

    void awake() override;
    void update() override;
    bool resting() const;

private:
    void handOver();
    const fl::Localization* lib_ = nullptr;
    std::string language_;
    bool handed_ = false;
};
