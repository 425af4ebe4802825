#pragma once
#include <vector>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

class levelmanager1;

// Makes the level-map buttons of unlocked levels clickable; holds the row button.
class UIManager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<UIManager>> instance;
    std::vector<fl::Ref<fl::Object>> levelButtons;
    fl::Ref<fl::Object> Rowbutton;

    void awake() override;
    void start() override;
    void UpdateLevelButtons();

private:
    int maxunlockedlevel = 0;
    friend void flRegister_UIManager();
    // Found once when it is loaded.
    fl::Ref<levelmanager1> levels_;
};
