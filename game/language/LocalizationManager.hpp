#pragma once
#include <string>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

class Analytics_Controller;

namespace fl {
class Localization;
}

// Switches the game's language from the language popup and tells the font changers.
class LocalizationManager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<LocalizationManager>> instance;
    static inline fl::Event<> Onlanguageclick;

    fl::Ref<fl::Localization> localization;
    std::string HindiFontAsset = "fonts/devanagari";
    std::string EnglishFontAsset = "fonts/latin";
    // The language last switched to; at start, the one the player chose in an earlier run.
    std::string currentlanguage;

    void awake() override;
    void setlanguage(std::string language);

private:
    friend void flRegister_LocalizationManager();
    // Found once when it is loaded.
    fl::Ref<Analytics_Controller> analytics_;
};
