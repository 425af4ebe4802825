#pragma once
#include "engine/core/component.hpp"

class levelmanager1;
class Showrules;
class StarManager;
class Analytics_Controller;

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
    friend void flRegister_levelpicker();
    // Found once when it is loaded.
    fl::Ref<levelmanager1> levels_;
    fl::Ref<Showrules> rules_;
    fl::Ref<StarManager> stars_;
    fl::Ref<Analytics_Controller> analytics_;
};
