#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

// The advertising facade the game talks to.
class AdManager : public fl::Component {
public:
    static inline fl::Ref<AdManager> Instance;
    static inline fl::Event<bool> OnRewardedFinishedEvent;

    void awake() override;
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewarded();

    bool bannerShown() const { return bannerShown_; }

private:
    bool bannerShown_ = false;
};
