/*
 * Declares the component that holds the game state and switches canvases and popups to match it.
 * Callers change state through SetState, which stores it and applies it in one step; GetState only
 * reads it. The state belongs to the world rather than to the component.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"
#include "game/flow/GameStates.hpp"

class AdManager;
class MobileAdManager;
class levelmanager1;
class Analytics_Controller;
class GameCanvas;
class StarManager;

namespace fl {
class Text;
}

// The game state and the screens and popups that each state shows.
class GameManager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<GameManager>> instance;
    fl::Ref<fl::Text> Goreason;
    std::vector<fl::Ref<fl::Object>> canvases;
    std::vector<fl::Ref<fl::Object>> Popups;

    void awake() override;
    void start() override;

    void SetState(GameStates state);
    static GameStates GetState(fl::World& world);
    void GOReason(std::string Reason);
    void LoadCanvas(std::string name);
    void Ondisablecanvas(std::string name);
    void OnDisableallpopup();
    // The popup of that name is showing.
    bool popupShowing(const std::string& name) const;

private:
    // Shows the popup of that name and hides the rest of Popups.
    void LoadPopup(const std::string& name);
    void StateManager();
    // Static, yet one value per world, which is why GetState needs a world but no GameManager.
    static inline fl::PerWorld<GameStates> currentState{GameStates::levelsstate};
    // The registration function names the private references below, so it needs access to them.
    friend void flRegister_GameManager();
    // Found once when it is loaded.
    fl::Ref<AdManager> ads_;
    fl::Ref<MobileAdManager> mobileAds_;
    fl::Ref<levelmanager1> levels_;
    fl::Ref<Analytics_Controller> analytics_;
    fl::Ref<GameCanvas> canvas_;
    fl::Ref<StarManager> stars_;
};
