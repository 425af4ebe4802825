#include "game/ads/AdManager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"

void AdManager::awake() {
    if (Instance && Instance.get() != this) {
        fl::world().destroy(&object());
        return;
    }
    Instance = this;
}

void AdManager::ShowBanner() { bannerShown_ = true; }
void AdManager::HideBanner() { bannerShown_ = false; }
void AdManager::ShowInterstitial() { fl::logLine("ShowInterstitial"); }
void AdManager::ShowRewarded() { fl::logLine("ShowRewarded"); }

FL_REGISTER(AdManager, "", [](auto& t) {
    t.op("ShowBanner", &AdManager::ShowBanner);
    t.op("HideBanner", &AdManager::HideBanner);
    t.op("ShowInterstitial", &AdManager::ShowInterstitial);
    t.op("ShowRewarded", &AdManager::ShowRewarded);
});
