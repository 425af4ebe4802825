/*
 * Turns button operations into events of the same world, raised only when somebody listens. A hint
 * takes a longer way: the click asks for a rewarded advertisement, and the hint event is raised
 * when the advertisement reports back.
 */
#include "game/world/InputController.hpp"

#include "engine/data/registry.hpp"
#include "game/ads/AdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/levelmanager1.hpp"

// Attached only while enabled; onDisable has to remove the same object and method pair.
void InputController::onEnable() { AdManager::OnRewardedFinishedEvent.add(this, &InputController::OnAdComplete); }

void InputController::onDisable() { AdManager::OnRewardedFinishedEvent.remove(this, &InputController::OnAdComplete); }

void InputController::RUNBOAT() {
    if (ONRUN.in(world()).hasSubscribers()) ONRUN.in(world()).raise();
}

void InputController::HINTCLICK() {
    // Nothing is raised here; the hint starts in OnAdComplete. Without an advertisement manager
    // the click does nothing.
    if (AdManager::Instance(world())) AdManager::Instance(world())->ShowRewarded();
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

void InputController::OnAdComplete(bool) {
    if (ONHINT.in(world()).hasSubscribers()) ONHINT.in(world()).raise();
    // Counted after the hint event has been raised; the level is reported as 0 when the world has
    // no level manager.
    if (Analytics_Controller::instance(world()))
        Analytics_Controller::instance(world())->AnalyticsHintUsed(levelmanager1::instance(world()) ? levelmanager1::instance(world())->levelno : 0);
}

FL_REGISTER(InputController, "", [](auto& t) {
    t.op("RUNBOAT", &InputController::RUNBOAT);
    t.op("HINTCLICK", &InputController::HINTCLICK);
    t.op("OnNextHintclick", &InputController::OnNextHintclick);
    t.op("OnPreviousHintClick", &InputController::OnPreviousHintClick);
    t.op("OnStopclick", &InputController::OnStopclick);
});
