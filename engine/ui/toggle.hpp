/*
 * An on/off control; a click flips it, then runs the bound calls, then the listeners added by
 * code.
 */
#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/ui_call.hpp"

namespace fl {

class Toggle : public Component {
public:
    bool isOn = true;
    bool interactable = true;
    std::vector<UICall> onValueChanged;
    std::vector<std::function<void(bool)>> listeners;  // added by code
    void setIsOn(bool on);
    void click();
};

}  // namespace fl
