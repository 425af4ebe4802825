#pragma once
#include "engine/core/component.hpp"

class boatmovement;

// The level map's buttons: picking a level sends the marker there and then starts the level
// as the level loader does (rules popup, stars hidden, level-started report). The map opens
// scrolled to the level played last.
class levelpicker : public fl::Component {
public:
    fl::Ref<boatmovement> marker;

    void onEnable() override;
    void start() override;
    void onDestroy() override;
    void Pick(int level);

private:
    void OnLevelReached(int level);
    int pending = 0;  // the level on its way, 0 when none
    int shown = 0;    // the last played level the map was last scrolled to
    bool subscribed = false;
};
