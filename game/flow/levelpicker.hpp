#pragma once
#include "engine/core/component.hpp"

class boatmovement;

// The level map's buttons: picking a level sends the marker there and then starts the level
// as the level loader does (rules popup, stars hidden, level-started report).
class levelpicker : public fl::Component {
public:
    fl::Ref<boatmovement> marker;

    void start() override;
    void onDestroy() override;
    void Pick(int level);

private:
    void OnLevelReached(int level);
    int pending = 0;  // the level on its way, 0 when none
    bool subscribed = false;
};
