#pragma once
#include "engine/core/component.hpp"

// Opens the language popup from the settings popup and returns to the settings.
class LanguageCanvas : public fl::Component {
public:
    void onlanguagecanvasclick();
    void OnLanguagecanvasclose();
};
