#pragma once
#include "engine/core/component.hpp"

class LocalizationManager;

namespace fl {
class Text;
}

// Gives its text the font of the current language, at start and after every switch.
class fontchanger : public fl::Component {
public:
    fl::Ref<fl::Text> textComponent;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onlanguagechange();

private:
    friend void flRegister_fontchanger();
    bool subscribed = false;
    // Found once when it is loaded.
    fl::Ref<LocalizationManager> manager_;
};
