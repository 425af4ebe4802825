/*
 * Two handlers that only switch the game state: opening enters LanguageState, and closing enters
 * SettingState, so the player lands back on the settings. Without a GameManager in the world both
 * do nothing.
 */
#include "game/popups/LanguageCanvas.hpp"

#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"

void LanguageCanvas::onlanguagecanvasclick() {
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::LanguageState);
}

void LanguageCanvas::OnLanguagecanvasclose() {
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::SettingState);
}

FL_REGISTER(LanguageCanvas, "", [](auto& t) {
    t.op("onlanguagecanvasclick", &LanguageCanvas::onlanguagecanvasclick);
    t.op("OnLanguagecanvasclose", &LanguageCanvas::OnLanguagecanvasclose);
});
