#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

// Turns the in-level buttons into static command events, and a granted rewarded
// advertisement into the start of a hint.
class InputController : public fl::Component {
public:
    static inline fl::Event<> ONRUN;
    static inline fl::Event<> ONHINT;
    static inline fl::Event<> ONNEXTHINT;
    static inline fl::Event<> ONPREVIOUSHINT;
    static inline fl::Event<> ONSTOP;

    void onEnable() override;
    void onDisable() override;

    void RUNBOAT();
    void HINTCLICK();
    void OnNextHintclick();
    void OnPreviousHintClick();
    void OnStopclick();

private:
    void OnAdComplete(bool obj);
};
