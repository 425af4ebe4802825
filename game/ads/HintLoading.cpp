/*
 * Polls the rewarded ad's loading state and, on a change only, switches the button and the
 * indicator to match.
 */
#include "game/ads/HintLoading.hpp"

#include "engine/data/registry.hpp"
#include "game/ads/MobileAdManager.hpp"

void HintLoading::update() {
    bool loading = mobileAds_->rewardedLoading();
    // Later writes to the button by other code stand until the loading state next changes.
    if (loading == loading_) return;
    loading_ = loading;
    if (button) button->interactable = !loading;
    if (indicator) indicator->setActive(loading);
}

bool HintLoading::resting() const {
    return (mobileAds_->rewardedLoading()) == loading_;
}

FL_REGISTER(HintLoading, "", [](auto& t) {
    t.needs(&HintLoading::mobileAds_);
    t.restsWhen(&HintLoading::resting);
    t.field("button", &HintLoading::button);
    t.field("indicator", &HintLoading::indicator);
});
