#include "game/world/InputController.hpp"

#include "engine/data/registry.hpp"
#include "game/ads/AdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/levelmanager1.hpp"

void InputController::onEnable() { AdManager::OnRewardedFinishedEvent.add(this, &InputController::OnAdComplete); }

void InputController::onDisable() { AdManager::OnRewardedFinishedEvent.remove(this, &InputController::OnAdComplete); }

void InputController::RUNBOAT() {
    if (ONRUN.hasSubscribers()) ONRUN.raise();
}

void InputController::HINTCLICK() {
    if (AdManager::Instance) AdManager::Instance->ShowRewarded();
}

void InputController::OnNextHintclick() {
    if (ONNEXTHINT.hasSubscribers()) ONNEXTHINT.raise();
}

void InputController::OnPreviousHintClick() {
    if (ONPREVIOUSHINT.hasSubscribers()) ONPREVIOUSHINT.raise();
}

void InputController::OnStopclick() {
    if (ONSTOP.hasSubscribers()) ONSTOP.raise();
}

void InputController::OnAdComplete(bool) {
    if (ONHINT.hasSubscribers()) ONHINT.raise();
    if (Analytics_Controller::instance)
        Analytics_Controller::instance->AnalyticsHintUsed(levelmanager1::instance ? levelmanager1::instance->levelno : 0);
}

FL_REGISTER(InputController, "", [](auto& t) {
    t.op("RUNBOAT", &InputController::RUNBOAT);
    t.op("HINTCLICK", &InputController::HINTCLICK);
    t.op("OnNextHintclick", &InputController::OnNextHintclick);
    t.op("OnPreviousHintClick", &InputController::OnPreviousHintClick);
    t.op("OnStopclick", &InputController::OnStopclick);
});
