/*
 * Turns the game state into what is on screen. SetState stores the state for this world and
 * StateManager then applies it: a canvas and the banner for play and the level map, a popup for
 * most other states. Winning does more, as it also asks for an ad, reports, unlocks the next level
 * and starts the star rating. Canvases and popups are found by object name in two separate lists,
 * and switching one list leaves the other alone.
 */
#include "game/flow/GameManager.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/MobileAdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/GameCanvas.hpp"

void GameManager::awake() { instance(world()) = this; }

void GameManager::start() {
    currentState(world()) = GameStates::levelsstate;
    // The level map state switches canvases only, so popups left active in the scene have to be
    // hidden here.
    OnDisableallpopup();
    StateManager();
    world().setTargetFrameRate(60);
}

// Setting the current state again repeats its effects: a second WinState on a numbered level would
// send its report twice.
void GameManager::SetState(GameStates state) {
    currentState(world()) = state;
    StateManager();
}

GameStates GameManager::GetState(fl::World& world) { return currentState(world); }

void GameManager::GOReason(std::string Reason) {
    if (Goreason) Goreason->text = std::move(Reason);
}

void GameManager::LoadCanvas(std::string name) {
    // Exactly the canvases of that name end up active, so a name that matches none hides them all.
    for (auto& c : canvases)
        if (c) c->setActive(c->name() == name);
}

void GameManager::LoadPopup(const std::string& name) {
    for (auto& p : Popups)
        if (p) p->setActive(p->name() == name);
}

void GameManager::Ondisablecanvas(std::string name) {
    // Despite the name this searches Popups, not canvases, and leaves popups of other names as
    // they are.
    for (auto& p : Popups)
        if (p && p->name() == name) p->setActive(false);
}

void GameManager::OnDisableallpopup() {
    for (auto& p : Popups)
        if (p) p->setActive(false);
}

bool GameManager::popupShowing(const std::string& name) const {
    for (auto& p : Popups)
        if (p && p->name() == name && p->activeSelf()) return true;
    return false;
}

void GameManager::StateManager() {
    switch (currentState(world())) {
        case GameStates::playstate:
            // A popup that is still open stays over the canvas until Ondisablecanvas or
            // OnDisableallpopup hides it.
            LoadCanvas("GameCanvas");
            ads_->ShowBanner();
            break;
        case GameStates::levelsstate:
            LoadCanvas("LevelCanvas");
            ads_->HideBanner();
            break;
        case GameStates::WinState: {
            LoadPopup("WinPopup");
            int levelno = levels_->levelno;
            // Level 1 never asks for an interstitial.
            if (levelno >= 2 && mobileAds_->IsInterstitialReadyToShow()) ads_->ShowInterstitial();
            // The reports count numbered levels; a made level has no number to report.
            if (!levels_->made()) analytics_->AnalyticsLevelUp(levelno, canvas_->moves);
            // Kept now, whatever follows (Back, the game closed on the popup). After the report,
            // which counts the levels played so far, as it always has.
            levels_->unlockNextLevel();
            // Stores the stars at once but shows them 0.1 seconds later, and that routine waits
            // while a full-screen ad covers the game. The ad can therefore be requested first.
            stars_->Rate();
            break;
        }
        case GameStates::FailedState: LoadPopup("LosePopup"); break;
        case GameStates::RuleState: LoadPopup("Rulespopup"); break;
        case GameStates::SettingState: LoadPopup("Settingpopup"); break;
        case GameStates::InventoryState: LoadPopup("InventoryPopup"); break;
        case GameStates::LanguageState: LoadPopup("LanguagePopup"); break;
        case GameStates::DemoState: LoadPopup("DemoPopup"); break;
        // These are only recorded as the current state; the screen stays as it is.
        case GameStates::PauseState:
        case GameStates::HintState: break;
    }
}

FL_REGISTER(GameManager, "", [](auto& t) {
    // StateManager uses these six without a null test, unlike Goreason and the entries of the two
    // lists, which may be empty.
    t.needs(&GameManager::ads_);
    t.needs(&GameManager::mobileAds_);
    t.needs(&GameManager::levels_);
    t.needs(&GameManager::analytics_);
    t.needs(&GameManager::canvas_);
    t.needs(&GameManager::stars_);
    t.field("Goreason", &GameManager::Goreason);
    t.field("canvases", &GameManager::canvases);
    t.field("Popups", &GameManager::Popups);
    t.op("GOReason", &GameManager::GOReason);
    t.op("LoadCanvas", &GameManager::LoadCanvas);
    t.op("Ondisablecanvas", &GameManager::Ondisablecanvas);
    t.op("OnDisableallpopup", &GameManager::OnDisableallpopup);
});
