#pragma once
#include "engine/core/component.hpp"

class GameManager;

// Opens the language popup from the settings popup and returns to the settings.
class LanguageCanvas : public fl::Component {
public:
    void onlanguagecanvasclick();
    void OnLanguagecanvasclose();

private:
    friend void flRegister_LanguageCanvas();
    // Found once when it is loaded.
    fl::Ref<GameManager> gameManager_;
};
