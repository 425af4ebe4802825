#pragma once
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/per_world.hpp"

namespace fl {
class BannerView;
class InterstitialAd;
class RewardedAd;
}  // namespace fl

class AdManager;
class levelmanager1;
class GameManager;

// The advertising component: sets up the ad service, creates and loads the banner, the
// interstitial and the rewarded ad, reloads them, paces the interstitials and logs every ad
// event. Survives scene changes; a second copy destroys itself.
class MobileAdManager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<MobileAdManager>> Instance;

    // Out of line: the ad network's types (engine/services/ads.hpp) are only named here.
    ~MobileAdManager() override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    bool IsInterstitialReadyToShow() const;
    void InitBanner();
    void ShowBanner();
    void HideBanner();
    bool isInterstitialAvailable() const;
    void ShowInterstitial();
    void LoadInterstitialAd();

    void ShowRewarded();
    void RequestRewarded();
    bool isRewardedAvailable() const;
    void LoadRewardedAd();

    float adInterval = 90;
    bool rewardedRequested = false;

    // True while the player's hint press waits for its advertisement to load (the hint
    // button shows that it is loading).
    bool rewardedLoading() const { return rewardedRequested && rewardedInFlight_; }
    // A full-screen advertisement (interstitial or rewarded) covers the game right now.
    bool fullScreenShowing() const;

    // Configuration.
    std::string appId_android, bannerAdUnitId_android, interstitialAdUnitId_android, rewardedAdUnitId_android,
        idNative;
    std::string appId_iOS, bannerAdUnitId_iOS, interstitialAdUnitId_iOS, rewardedAdUnitId_iOS, idNative_iOS;

    static inline fl::PerWorld<float> lastAdsTime;

private:
    void MakeSingleton();
    void InitializeAds();
    void StartInterstitialWithDelay();
    void StartRewardedWithDelay();
    fl::Routine OnRewardedFinished(bool isCompleted);
    void ListenToAdEvents();
    void RegisterEventHandlers(const std::shared_ptr<fl::InterstitialAd>& ad);
    void RegisterReloadHandler(const std::shared_ptr<fl::InterstitialAd>& ad);
    void RegisterEventHandlers(const std::shared_ptr<fl::RewardedAd>& ad);
    void RegisterReloadHandler(const std::shared_ptr<fl::RewardedAd>& ad);
    void OnRewardEarned();
    bool stillWanted() const;

    std::unique_ptr<fl::BannerView> bannerView;
    std::shared_ptr<fl::InterstitialAd> interstitial;
    std::shared_ptr<fl::RewardedAd> rewardedAd;
    bool rewardedInFlight_ = false;
    bool duplicate_ = false;
    int requestedLevel_ = 0;
    // Made levels all have number 0: their name tells them apart.
    std::string requestedName_;
    int interstitialLoads_ = 0, rewardedLoads_ = 0;
    friend void flRegister_MobileAdManager();
    // Found once when it is loaded.
    fl::Ref<AdManager> ads_;
    fl::Ref<levelmanager1> levels_;
    fl::Ref<GameManager> gameManager_;
};
