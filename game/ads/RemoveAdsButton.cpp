/*
 * Switches the game to ad-free mode on request and keeps the button and its label in step with
 * AdManager's switch.
 */
#include "game/ads/RemoveAdsButton.hpp"

#include "engine/data/registry.hpp"
#include "game/ads/AdManager.hpp"

// Reread each time the control is enabled, since the switch may have changed while it was hidden.
void RemoveAdsButton::onEnable() { refresh(); }

void RemoveAdsButton::RemoveAds() {
    if (ads_->isAdsAllowed()) ads_->SetAdFree();
    refresh();
}

void RemoveAdsButton::refresh() {
    bool allowed = ads_->isAdsAllowed();
    if (button) button->interactable = allowed;
    if (label) {
        // Only the phrase key is chosen here; the label's refresh() applies it.
        label->key = allowed ? removeKey : removedKey;
        label->refresh();
    }
}

FL_REGISTER(RemoveAdsButton, "", [](auto& t) {
    t.needs(&RemoveAdsButton::ads_);
    t.field("button", &RemoveAdsButton::button);
    t.field("label", &RemoveAdsButton::label);
    t.field("removeKey", &RemoveAdsButton::removeKey);
    t.field("removedKey", &RemoveAdsButton::removedKey);
    t.op("RemoveAds", &RemoveAdsButton::RemoveAds);
});
