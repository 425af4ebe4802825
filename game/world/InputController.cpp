/*
 * Passes button clicks on to the world's events. Rowing, stop and hint paging are raised directly,
 * while a hint or a nudge first asks for a rewarded ad. nudgeAsked_ remembers which of the two was
 * asked for until the ad event reaches OnAdComplete.
 */
#include "game/world/InputController.hpp"

#include <utility>

#include "engine/data/registry.hpp"
#include "game/ads/AdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/levelmanager1.hpp"

void InputController::onEnable() {
    AdManager::OnRewardedFinishedEvent.add(this, &InputController::OnAdComplete);
    // Lets the static askNudge find the controller last enabled in this world.
    current_(world()) = this;
}

void InputController::onDisable() { AdManager::OnRewardedFinishedEvent.remove(this, &InputController::OnAdComplete); }

void InputController::RUNBOAT() {
    if (ONRUN.in(world()).hasSubscribers()) ONRUN.in(world()).raise();
}

void InputController::HINTCLICK() {
    // Clears a nudge request whose ad never finished, which would otherwise turn this hint into a
    // nudge.
    nudgeAsked_ = false;
    ads_->ShowRewarded();
}

void InputController::OnNextHintclick() {
    if (ONNEXTHINT.in(world()).hasSubscribers()) ONNEXTHINT.in(world()).raise();
}

void InputController::OnPreviousHintClick() {
    if (ONPREVIOUSHINT.in(world()).hasSubscribers()) ONPREVIOUSHINT.in(world()).raise();
}

void InputController::OnStopclick() {
    if (ONSTOP.in(world()).hasSubscribers()) ONSTOP.in(world()).raise();
}

void InputController::NUDGECLICK() {
    nudgeAsked_ = true;
    ads_->ShowRewarded();
}

// Does nothing when the world has no controller.
void InputController::askNudge(fl::World& world) {
    if (auto* input = current_(world).get()) input->NUDGECLICK();
}

void InputController::OnAdComplete(bool) {
    // Reads and clears the request in one step, so the next ad counts as a hint unless a nudge is
    // asked for again. A nudge nobody listens to is dropped and does not fall through to the hint.
    if (std::exchange(nudgeAsked_, false)) {
        if (ONNUDGE.in(world()).hasSubscribers()) ONNUDGE.in(world()).raise();
    } else if (ONHINT.in(world()).hasSubscribers()) {
        ONHINT.in(world()).raise();
    }
    // Reached on both paths, so nudges are reported as used hints too.
    analytics_->AnalyticsHintUsed(levels_->levelno);
}

FL_REGISTER(InputController, "", [](auto& t) {
    t.needs(&InputController::ads_);
    t.needs(&InputController::analytics_);
    t.needs(&InputController::levels_);
    t.op("RUNBOAT", &InputController::RUNBOAT);
    t.op("HINTCLICK", &InputController::HINTCLICK);
    t.op("OnNextHintclick", &InputController::OnNextHintclick);
    t.op("OnPreviousHintClick", &InputController::OnPreviousHintClick);
    t.op("OnStopclick", &InputController::OnStopclick);
    t.op("NUDGECLICK", &InputController::NUDGECLICK);
});
