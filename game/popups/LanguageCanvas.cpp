/*
 * Both calls only set the game state; closing goes to SettingState whatever state came before the
 * popup.
 */
#include "game/popups/LanguageCanvas.hpp"

#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"

void LanguageCanvas::onlanguagecanvasclick() {
    gameManager_->SetState(GameStates::LanguageState);
}

void LanguageCanvas::OnLanguagecanvasclose() {
    gameManager_->SetState(GameStates::SettingState);
}

FL_REGISTER(LanguageCanvas, "", [](auto& t) {
    t.needs(&LanguageCanvas::gameManager_);
    t.op("onlanguagecanvasclick", &LanguageCanvas::onlanguagecanvasclick);
    t.op("OnLanguagecanvasclose", &LanguageCanvas::OnLanguagecanvasclose);
});
