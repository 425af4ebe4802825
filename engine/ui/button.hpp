#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/ui_call.hpp"

namespace fl {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<UICall> onClick;
    std::string sprite;
    std::string pressedSprite;
    std::string disabledSprite;
    // Escape presses it: the cancel button of the topmost open modal canvas or, with none
    // open, the topmost visible one.
    bool cancel = false;
    // Last time (unscaled) the button was pressed; the renderer shows the press look.
    double pressedAt = -1;
    void click();
};

}  // namespace fl
