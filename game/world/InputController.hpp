#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/ref.hpp"

class AdManager;
class Analytics_Controller;
class levelmanager1;

// Turns the in-level buttons into static command events, and a granted rewarded
// advertisement into the start of a hint.
class InputController : public fl::Component {
public:
    static inline fl::Event<> ONRUN;
    static inline fl::Event<> ONHINT;
    static inline fl::Event<> ONNEXTHINT;
    static inline fl::Event<> ONPREVIOUSHINT;
    static inline fl::Event<> ONSTOP;
    // The rewarded ad watched for the next-crossing hint rather than the demonstration.
    static inline fl::Event<> ONNUDGE;

    void onEnable() override;
    void onDisable() override;

    void RUNBOAT();
    void HINTCLICK();
    void OnNextHintclick();
    void OnPreviousHintClick();
    void OnStopclick();
    // The next-crossing hint: the same rewarded ad as the hint, then ONNUDGE instead of ONHINT.
    void NUDGECLICK();
    static void askNudge(fl::World& world);

private:
    void OnAdComplete(bool obj);
    bool nudgeAsked_ = false;
    static inline fl::PerWorld<fl::Ref<InputController>> current_;
    friend void flRegister_InputController();
    // Found once when it is loaded.
    fl::Ref<AdManager> ads_;
    fl::Ref<Analytics_Controller> analytics_;
    fl::Ref<levelmanager1> levels_;
};
