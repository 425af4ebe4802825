#include "game/language/fontchanger.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/text.hpp"
#include "game/language/LocalizationManager.hpp"

// Subscribing when the component wakes (not when it starts) reaches the texts of popups that
// are hidden before their first frame and so never start until first shown.
void fontchanger::awake() {
    textComponent = getComponent<fl::Text>();
    LocalizationManager::Onlanguageclick.add(this, &fontchanger::onlanguagechange);
    subscribed = true;
    onlanguagechange();
}

void fontchanger::start() {
    // The language survives restarts: a text must not wait for the next switch to get the
    // font of the language the player chose.
    onlanguagechange();
}

void fontchanger::onDestroy() {
    if (subscribed)
        LocalizationManager::Onlanguageclick.remove(this, &fontchanger::onlanguagechange);
    subscribed = false;
}

void fontchanger::onlanguagechange() {
    auto& manager = manager_;
    if (!textComponent) return;
    textComponent->font =
        manager->currentlanguage == "Hindi" ? manager->HindiFontAsset : manager->EnglishFontAsset;
}

FL_REGISTER(fontchanger, "", [](auto& t) {
    t.needs(&fontchanger::manager_);
    t.op("onlanguagechange", &fontchanger::onlanguagechange);
});
