/*
 * Holds the current language for the font changers and passes a switch on to the localization
 * library, the subscribers and the analytics. The library is the source at wake-up; afterwards
 * setlanguage updates both sides together.
 */
#include "game/language/LocalizationManager.hpp"

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "game/analytics/Analytics_Controller.hpp"

void LocalizationManager::awake() {
    instance(world()) = this;
    // The library restores the stored language; start from it so that the font changers
    // pick the right font from the first frame.
    if (!localization) localization = fl::Localization::current(world());
    if (localization) currentlanguage = localization->language();
}

void LocalizationManager::setlanguage(std::string language) {
    // Set before the event is raised, because the font changers read currentlanguage in their
    // handler and would otherwise pick the previous language's font.
    currentlanguage = language;
    if (auto* lib = localization ? localization.get() : fl::Localization::current(world()))
        lib->setLanguage(language);
    if (Onlanguageclick.in(world()).hasSubscribers()) Onlanguageclick.in(world()).raise();
    analytics_->AnalyticsLanguageChange(language);
}

FL_REGISTER(LocalizationManager, "", [](auto& t) {
    t.needs(&LocalizationManager::analytics_);
    t.field("localization", &LocalizationManager::localization);
    t.field("HindiFontAsset", &LocalizationManager::HindiFontAsset);
    t.field("EnglishFontAsset", &LocalizationManager::EnglishFontAsset);
    t.op("setlanguage", &LocalizationManager::setlanguage);
});
