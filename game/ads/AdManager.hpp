#pragma once
#include <functional>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

class MobileAdManager;

// The advertising facade the game talks to; it holds the ad-free switch. Survives scene
// changes; a second copy destroys itself.
class AdManager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<AdManager>> Instance;
    static inline fl::Event<bool> OnRewardedFinishedEvent;

    bool adsAllowed = true;

    void awake() override;
    void start() override;

    bool isAdsAllowed() const { return adsAllowed; }
    void SetAdFree();
    void ShowBanner();
    void HideBanner();
    bool isInterstitialAvailable() const;
    void ShowInterstitial();

    bool isRewardedAvailable() const;
    void ShowRewarded();
    // Same, and `onComplete` runs once, after the event's subscribers, when the reward arrives.
    void ShowRewarded(std::function<void(bool)> onComplete);
    void RequestRewarded();
    void OnRewardedFinished(bool isCompleted);

private:
    void MakeSingleton();
    std::function<void(bool)> _onCompleteAction;
    friend void flRegister_AdManager();
    // Found once when it is loaded.
    fl::Ref<MobileAdManager> mobileAds_;
};
