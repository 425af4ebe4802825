#pragma once
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

// The advertising facade the game talks to. Until the advertising component is built, the
// rewarded format is a stand-in shown at once; the script driver grants, closes or fails it.
class AdManager : public fl::Component {
public:
    static inline fl::Ref<AdManager> Instance;
    static inline fl::Event<bool> OnRewardedFinishedEvent;

    void awake() override;
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewarded();
    // Same, and `onComplete` runs once with the result when the reward is delivered.
    void ShowRewarded(std::function<void(bool)> onComplete);
    // Delivers an earned reward to the game.
    void OnRewardedFinished(bool isCompleted);

    // The rewarded advertisement on screen: the player earns the reward (delivered 0.1 s
    // later), closes it without the reward, or it fails to show (nothing granted).
    void RewardCurrentAd();
    void CloseCurrentAd();
    void FailCurrentAd();
    bool rewardedShowing() const { return rewardedShowing_; }

    bool bannerShown() const { return bannerShown_; }

    // What the player sees of the stand-in rewarded advertisement (shown while it plays).
    fl::Ref<fl::Object> standInAd;

private:
    void setStandInShown(bool shown);
    bool bannerShown_ = false;
    bool rewardedShowing_ = false;
    std::function<void(bool)> _onCompleteAction;
};
