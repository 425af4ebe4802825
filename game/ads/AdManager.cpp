/*
 * Passes the game's ad requests on to MobileAdManager, holding back banners and interstitials once
 * the ad-free switch is set. The switch is stored in the settings and read back at start. Rewarded
 * ads ignore it, and their result comes back through OnRewardedFinished, which raises the event
 * and then runs the pending callback.
 */
#include "game/ads/AdManager.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "game/ads/MobileAdManager.hpp"

void AdManager::awake() { MakeSingleton(); }

void AdManager::MakeSingleton() {
    if (Instance(world()) && Instance(world()).get() != this) {
        world().destroy(&object());
        return;
    }
    Instance(world()) = this;
}

void AdManager::start() {
    // The key's presence alone decides; its value is not read.
    if (world().settings().hasKey("isAdFree")) adsAllowed = false;
}

void AdManager::SetAdFree() {
    world().settings().setInt("isAdFree", 1);
    adsAllowed = false;
    mobileAds_->HideBanner();
}

void AdManager::ShowBanner() {
    logLine("show banner ad manaegr");
    if (adsAllowed) mobileAds_->ShowBanner();
}

void AdManager::HideBanner() {
    // Not gated by adsAllowed, so a banner can still be taken down in ad-free mode.
    mobileAds_->HideBanner();
}

bool AdManager::isInterstitialAvailable() const {
    return mobileAds_->isInterstitialAvailable();
}

void AdManager::ShowInterstitial() {
    logLine(std::string("adsAllowed ") + (adsAllowed ? "True" : "False"));
    if (adsAllowed) mobileAds_->ShowInterstitial();
}

bool AdManager::isRewardedAvailable() const {
    return mobileAds_->isRewardedAvailable();
}

void AdManager::ShowRewarded() {
    mobileAds_->ShowRewarded();
}

void AdManager::ShowRewarded(std::function<void(bool)> onComplete) {
    ShowRewarded();
    // A callback still pending from an earlier call is replaced, not queued.
    _onCompleteAction = std::move(onComplete);
}

void AdManager::RequestRewarded() {
    mobileAds_->RequestRewarded();
}

void AdManager::OnRewardedFinished(bool isCompleted) {
    logLine("Rewarded video complete");
    if (OnRewardedFinishedEvent.in(world()).hasSubscribers()) OnRewardedFinishedEvent.in(world()).raise(isCompleted);
    // Moved out and cleared before the call, so a callback that asks for another rewarded ad can
    // store its successor without losing it.
    auto action = std::move(_onCompleteAction);
    _onCompleteAction = nullptr;
    if (action) action(isCompleted);
}

FL_REGISTER(AdManager, "", [](auto& t) {
    t.needs(&AdManager::mobileAds_);
    t.field("adsAllowed", &AdManager::adsAllowed);
    t.op("SetAdFree", &AdManager::SetAdFree);
    t.op("ShowBanner", &AdManager::ShowBanner);
    t.op("HideBanner", &AdManager::HideBanner);
    t.op("ShowInterstitial", &AdManager::ShowInterstitial);
    t.op("ShowRewarded", static_cast<void (AdManager::*)()>(&AdManager::ShowRewarded));
    t.op("RequestRewarded", &AdManager::RequestRewarded);
});
