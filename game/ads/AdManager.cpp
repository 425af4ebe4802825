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

void AdManager::ShowBanner() {
    bannerShown_ = true;
}
void AdManager::HideBanner() {
    bannerShown_ = false;
}
void AdManager::ShowInterstitial() {
    fl::logLine("ShowInterstitial");
}

void AdManager::ShowRewarded() {
    if (rewardedShowing_) return;  // one advertisement at a time
    rewardedShowing_ = true;
    fl::logLine("rewarded ad shown");
    setStandInShown(true);
}

void AdManager::ShowRewarded(std::function<void(bool)> onComplete) {
    ShowRewarded();
    _onCompleteAction = std::move(onComplete);
}

void AdManager::RewardCurrentAd() {
    if (!rewardedShowing_) return;
    rewardedShowing_ = false;
    setStandInShown(false);
    fl::logLine("rewarded ad reward earned");
    invokeFn(
        0.1, [this] { OnRewardedFinished(true); }, "OnRewardedFinished");
}

void AdManager::CloseCurrentAd() {
    if (!rewardedShowing_) return;
    rewardedShowing_ = false;
    setStandInShown(false);
    fl::logLine("rewarded ad closed");
}

void AdManager::FailCurrentAd() {
    if (!rewardedShowing_) return;
    rewardedShowing_ = false;
    setStandInShown(false);
    fl::logLine("rewarded ad failed to show");
}

void AdManager::setStandInShown(bool shown) {
    if (standInAd) standInAd->setActive(shown);
}

void AdManager::OnRewardedFinished(bool isCompleted) {
    fl::logLine("Rewarded video complete");
    if (OnRewardedFinishedEvent.hasSubscribers()) OnRewardedFinishedEvent.raise(isCompleted);
    auto action = std::move(_onCompleteAction);
    _onCompleteAction = nullptr;
    if (action) action(isCompleted);
}

FL_REGISTER(AdManager, "", [](auto& t) {
    t.op("ShowBanner", &AdManager::ShowBanner);
    t.op("HideBanner", &AdManager::HideBanner);
    t.op("ShowInterstitial", &AdManager::ShowInterstitial);
    t.op("ShowRewarded", static_cast<void (AdManager::*)()>(&AdManager::ShowRewarded));
    t.op("RewardCurrentAd", &AdManager::RewardCurrentAd);
    t.op("CloseCurrentAd", &AdManager::CloseCurrentAd);
    t.op("FailCurrentAd", &AdManager::FailCurrentAd);
    t.field("standInAd", &AdManager::standInAd);
});
