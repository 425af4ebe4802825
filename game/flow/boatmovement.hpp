#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

class levelmanager1;
class GameManager;

namespace fl {
class ScrollView;
}

// The boat marker of the level map: stands on the button of the level played last and
// travels along the path to the chosen level, in one second whatever the distance, then
// loads that level.
class boatmovement : public fl::Component {
public:
    // Raised when a travel has loaded its level, with the level's number.
    static inline fl::Event<int> OnLevelReached;

    // Entry k: the button of level k + 1.
    std::vector<fl::Ref<fl::Object>> levelbuttontransform;
    fl::Ref<fl::ScrollView> scrollRect;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void boatmovementatstarttime();
    void Onmoveboat1();

    bool travelling() const { return travelling_; }
    // The map button of `level`, or null.
    fl::Object* button(int level) const;
    // The stored last played level, within the level list.
    int lastPlayed() const;

private:
    void Onmoveboat();
    fl::Routine Boatmovementoflevelscreen();
    void setScrolling(bool on);

    int levelno = 0;
    bool travelling_ = false;
    friend void flRegister_boatmovement();
    // Found once when it is loaded.
    fl::Ref<levelmanager1> levels_;
    fl::Ref<GameManager> gameManager_;
};
