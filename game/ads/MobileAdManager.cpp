/*
 * Loads, shows and replaces the banner, interstitial and rewarded ads for one world. After a
 * delayed set-up, the banner is loaded hidden and an interstitial is fetched; a rewarded ad is
 * fetched on request. Each full-screen ad reloads itself when it closes or fails to open. Load
 * answers arrive later through callbacks, which hold a Ref to check that the manager still exists
 * and a load number to discard superseded answers. A rewarded press with no ad ready is remembered
 * together with its level, and the ad opens on arrival if that level is still being played.
 */
#include "game/ads/MobileAdManager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/ads.hpp"
#include "engine/services/analytics.hpp"
#include "game/ads/AdManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"

namespace {

void writeError(fl::Log& log, std::string line) { log.write(std::move(line), fl::LogLevel::Error); }

// What a full-screen ad of `kind` ("Interstitial", "Rewarded") goes through, in the debug log.
// The events may come after the manager is gone: they keep its world's log.
void logEvents(const std::shared_ptr<fl::Log>& log, fl::AdEvents& e, const std::string& kind) {
    // Captured by value: the handlers outlive this call, and `kind` refers to a temporary string
    // made by the caller.
    e.paid.add([log, kind](const fl::AdValue& v) {
        log->write(kind + " ad paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    e.impressionRecorded.add([log, kind] { log->write(kind + " ad recorded an impression."); });
    e.clicked.add([log, kind] { log->write(kind + " ad was clicked."); });
    e.fullScreenOpened.add([log, kind] { log->write(kind + " ad full screen content opened."); });
    e.fullScreenClosed.add([log, kind] { log->write(kind + " ad full screen content closed."); });
    e.fullScreenFailed.add([log, kind](const fl::AdError& err) {
        writeError(*log, kind + " ad failed to open full screen content with error : " + err.message);
    });
}

float unscaledNow(fl::World& world) { return static_cast<float>(world.unscaledTime()); }

std::string describe(const std::optional<std::string>& response) { return response ? *response : std::string(); }
}  // namespace

MobileAdManager::~MobileAdManager() = default;

void MobileAdManager::awake() { MakeSingleton(); }

void MobileAdManager::MakeSingleton() {
    if (Instance(world()) && Instance(world()).get() != this) {
        // Remembered for start(), which must not set the ads up a second time from the copy.
        duplicate_ = true;
        world().destroy(&object());
        return;
    }
    Instance(world()) = this;
}

void MobileAdManager::start() {
    if (duplicate_) return;
    callLater<&MobileAdManager::InitializeAds>(1);
}

void MobileAdManager::onDestroy() {
    // Null when no banner was ever made, as in ad-free mode or for a duplicate.
    if (bannerView) bannerView->destroy();
}

void MobileAdManager::InitializeAds() {
    fl::setRaiseEventsOnMainThread(world(), true);
    fl::initializeAds(world(), [] {});
    // In ad-free mode neither the banner nor the first interstitial is requested. Rewarded ads do
    // not depend on this switch.
    if (ads_->adsAllowed) {
        callLater<&MobileAdManager::InitBanner>(1);
        callLater<&MobileAdManager::LoadInterstitialAd>(1);
    }
    // Starts the pacing clock at set-up, so IsInterstitialReadyToShow() stays false for the first
    // adInterval seconds.
    lastAdsTime(world()) = unscaledNow(world());
}

bool MobileAdManager::fullScreenShowing() const {
    // Without a running network nothing can be on screen, so the answer is false.
    auto network = fl::adNetworkIfRunning(world());
    return network && network->screen().fullScreen != fl::AdScreen::FullScreen::None;
}

// With adInterval 90 and the last ad at second 30, this is false at 119 and true from 120 on.
// ShowInterstitial() does not ask it, so the pacing is up to the caller.
bool MobileAdManager::IsInterstitialReadyToShow() const { return unscaledNow(world()) - lastAdsTime(world()) >= adInterval; }

// ---- Banner

void MobileAdManager::InitBanner() {
    // Checked again because SetAdFree() may have run between the scheduling in InitializeAds() and
    // this call.
    if (!ads_->adsAllowed) return;
    fl::AdSize size = fl::AdSize::anchoredAdaptive(fl::AdOrientation::Portrait, fl::AdSize::FullWidth);
    // InitBanner can also be called by name as an operation; a repeated call replaces the old
    // banner instead of stacking a second one.
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    bannerView = std::make_unique<fl::BannerView>(world(), bannerAdUnitId_android, size, fl::AdPosition::Bottom);
    // The handlers go on before load(), so that even an immediate answer is logged.
    ListenToAdEvents();
    bannerView->load(fl::AdRequest{});
    // The banner loads out of sight; ShowBanner() reveals it.
    bannerView->hide();
}

void MobileAdManager::ShowBanner() {
    // No banner exists before InitBanner() has run, or in ad-free mode; the request is then
    // dropped, not remembered.
    if (!bannerView) return;
    logLine("show banner");
    bannerView->show();
}

void MobileAdManager::HideBanner() {
    logLine("Hide Banner Call");
    if (bannerView) bannerView->hide();
}

void MobileAdManager::ListenToAdEvents() {
    fl::Ref<MobileAdManager> self(this);
    auto& b = *bannerView;
    // This handler reads the banner, so it needs both the manager and the view to exist still. The
    // others only write to the log they hold.
    b.loaded.add([self, log = world().sharedLog()] {
        if (self && self->bannerView)
            log->write("Banner view loaded an ad with response : " + describe(self->bannerView->responseDescription()));
    });
    b.loadFailed.add([log = world().sharedLog()](const fl::AdError& e) { writeError(*log, "Banner view failed to load an ad with error : " + e.message); });
    b.events.paid.add([log = world().sharedLog()](const fl::AdValue& v) {
        log->write("Banner view paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    b.events.impressionRecorded.add([log = world().sharedLog()] { log->write("Banner view recorded an impression."); });
    b.events.clicked.add([log = world().sharedLog()] { log->write("Banner view was clicked."); });
    b.events.fullScreenOpened.add([log = world().sharedLog()] { log->write("Banner view full screen content opened."); });
    b.events.fullScreenClosed.add([log = world().sharedLog()] { log->write("Banner view full screen content closed."); });
}

// ---- Interstitial

bool MobileAdManager::isInterstitialAvailable() const { return interstitial && interstitial->canShow(); }

void MobileAdManager::ShowInterstitial() {
    callLater<&MobileAdManager::StartInterstitialWithDelay>(0);
}

void MobileAdManager::StartInterstitialWithDelay() {
    // With no ad ready this request shows nothing: it starts a load for a later one. lastAdsTime
    // is left alone, so the pacing clock does not restart for an ad nobody saw.
    if (!interstitial || !interstitial->canShow()) {
        LoadInterstitialAd();
        return;
    }
    lastAdsTime(world()) = unscaledNow(world());
    logLine("inside interstitial.IsLoaded()");
    interstitial->show();
    fl::progressAnalyticsService(world()).adEvent(fl::AdEventType::Interstitial, "EndOfLevel");
}

void MobileAdManager::LoadInterstitialAd() {
    // The old ad is dropped before the new one is requested, so isInterstitialAvailable() is false
    // until the answer arrives.
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    fl::Ref<MobileAdManager> self(this);
    // Each load takes the next number and only the latest may deliver. If loads 1 and 2 are both
    // on their way, the answer to 1 finds interstitialLoads_ at 2 and is discarded, in whichever
    // order they arrive.
    int generation = ++interstitialLoads_;
    fl::InterstitialAd::load(world(), interstitialAdUnitId_android, fl::AdRequest{},
                             [self, generation, log = world().sharedLog()](std::shared_ptr<fl::InterstitialAd> ad, std::optional<fl::AdError> error) {
                                 // A newer load replaced this one while it was on its way.
                                 if (self && generation != self->interstitialLoads_) {
                                     // Nobody will hold this ad, so it is destroyed here.
                                     if (ad) ad->destroy();
                                     return;
                                 }
                                 // A failed load is not retried here; `interstitial` stays null
                                 // and the next ShowInterstitial() tries again.
                                 if (!ad || error) {
                                     writeError(*log, "interstitial ad failed to load an ad with error : " +
                                                  (error ? error->message : std::string()));
                                     return;
                                 }
                                 // Tested after the failure branch, which needs only the captured
                                 // log: a failure is reported even when the manager is gone.
                                 if (!self) return;
                                 self->interstitial = ad;
                                 self->RegisterEventHandlers(ad);
                                 self->RegisterReloadHandler(ad);
                             });
}

void MobileAdManager::RegisterEventHandlers(const std::shared_ptr<fl::InterstitialAd>& ad) {
    logEvents(world().sharedLog(), ad->events, "Interstitial");
}

void MobileAdManager::RegisterReloadHandler(const std::shared_ptr<fl::InterstitialAd>& ad) {
    fl::Ref<MobileAdManager> self(this);
    // This handler is added beside the one from logEvents(), so closing writes two log lines. The
    // reload fetches the next interstitial straight away.
    ad->events.fullScreenClosed.add([self, log = world().sharedLog()] {
        log->write("Interstitial Ad full screen content closed. RegisterReloadHandler");
        if (self) self->LoadInterstitialAd();
    });
    ad->events.fullScreenFailed.add([self, log = world().sharedLog()](const fl::AdError& err) {
        writeError(*log, "Interstitial ad failed to open full screen content with error : " + err.message);
        // An ad that failed to open is replaced just as a closed one is.
        if (self) self->LoadInterstitialAd();
    });
}

// ---- Rewarded

void MobileAdManager::ShowRewarded() {
    logLine("start rewarded");
    StartRewardedWithDelay();
}

void MobileAdManager::RequestRewarded() {
    logLine("Request rewarded");
    // Only fetches the ad: rewardedRequested is not set, so the ad waits for a press instead of
    // opening on arrival.
    LoadRewardedAd();
}

bool MobileAdManager::isRewardedAvailable() const { return rewardedAd && rewardedAd->canShow(); }

// Serves both the player's press and the load callback that answers it. With an ad ready it shows
// it; otherwise it notes the wish and the current level and starts a load, whose callback comes
// back here.
void MobileAdManager::StartRewardedWithDelay() {
    if (rewardedAd && rewardedAd->canShow()) {
        // The wish is fulfilled; left set, it would make the reload after closing open another ad
        // unasked.
        rewardedRequested = false;
        fl::Ref<MobileAdManager> self(this);
        rewardedAd->show([self](const fl::AdReward&) {
            if (self) self->OnRewardEarned();
        });
        return;
    }
    logLine("rewarded not loaded");
    // The wish and the level are recorded before the load starts, because its callback reads them
    // and must find them whatever the moment it answers.
    rewardedRequested = true;
    requestedLevel_ = levels_->levelno;
    requestedName_ = levels_->levelName;
    LoadRewardedAd();
}

bool MobileAdManager::stillWanted() const {
    GameStates state = GameManager::GetState(world());
    // On the level map, or with the level already won or lost, a hint has no use any more.
    if (state == GameStates::levelsstate || state == GameStates::WinState ||
        state == GameStates::FailedState)
        return false;
    // Closing a demonstration leaves the state at DemoState: only a demonstration still on
    // screen is in the way of the next one.
    if (state == GameStates::DemoState && gameManager_->popupShowing("DemoPopup")) return false;
    // Pressed on level 5 and now on level 6, the numbers differ and the ad is kept unopened. There
    // must also be a level at all.
    return levels_->thisLevel && levels_->levelno == requestedLevel_ &&
           levels_->levelName == requestedName_;
}

void MobileAdManager::OnRewardEarned() {
    fl::progressAnalyticsService(world()).adEvent(fl::AdEventType::Reward, "Hint");
    // Completion is reported only from here and only as true. An ad closed without earning its
    // reward reports nothing, and a callback waiting in AdManager stays pending.
    startRoutine(OnRewardedFinished(true));
}

fl::Routine MobileAdManager::OnRewardedFinished(bool isCompleted) {
    // The short wait lets the ad's own reward callback return first; the event's subscribers and
    // the pending callback run after it, not inside it.
    co_await fl::WaitSeconds{0.1};
    ads_->OnRewardedFinished(isCompleted);
}

void MobileAdManager::LoadRewardedAd() {
    // Even an unused ad is given up here, so isRewardedAvailable() is false until the new one
    // arrives.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    logLine("Loading the rewarded ad.");
    // A hint pressed before the set-up loads before the set-up's switch: its answer must
    // still arrive on the main thread.
    fl::setRaiseEventsOnMainThread(world(), true);
    // Together with rewardedRequested this makes rewardedLoading() true, which HintLoading polls.
    // A load without a press, such as the one after closing, leaves the button usable.
    rewardedInFlight_ = true;
    fl::Ref<MobileAdManager> self(this);
    // The same numbering as for interstitials: with a second press during load 1, load 2 becomes
    // the current one and only its answer counts.
    int generation = ++rewardedLoads_;
    fl::RewardedAd::load(world(), 
        rewardedAdUnitId_android, fl::AdRequest{},
        [self, generation, log = world().sharedLog()](std::shared_ptr<fl::RewardedAd> ad, std::optional<fl::AdError> error) {
            // Unlike the interstitial's callback, this one logs nothing once the manager is gone.
            if (!self) return;
            // A newer load (a second press) replaced this one while it was on its way.
            if (generation != self->rewardedLoads_) {
                if (ad) ad->destroy();
                return;
            }
            // Cleared only by the current load's answer. A superseded one returns above, so the
            // button goes on showing that it is loading.
            self->rewardedInFlight_ = false;
            if (!ad || error) {
                writeError(*log, "Rewarded ad failed to load an ad with error : " + (error ? error->message : std::string()));
                // The hint button is ready again; the next press loads anew.
                self->rewardedRequested = false;
                return;
            }
            log->write("Rewarded ad loaded with response : " + describe(ad->responseDescription()));
            self->rewardedAd = ad;
            ad->setServerSideVerificationOptions({"", "SAMPLE_CUSTOM_DATA_STRING"});
            self->RegisterEventHandlers(ad);
            self->RegisterReloadHandler(ad);
            // The player pressed the hint button and waited for this one: open it, unless they
            // have moved on meanwhile (won, lost, another level, back to the map).
            if (self->rewardedRequested) {
                // Cleared whether or not the ad opens. If the player has moved on, the ad stays in
                // rewardedAd and the next press shows it at once.
                self->rewardedRequested = false;
                if (self->stillWanted()) self->StartRewardedWithDelay();
            }
        });
}

void MobileAdManager::RegisterEventHandlers(const std::shared_ptr<fl::RewardedAd>& ad) {
    logEvents(world().sharedLog(), ad->events, "Rewarded");
}

void MobileAdManager::RegisterReloadHandler(const std::shared_ptr<fl::RewardedAd>& ad) {
    fl::Ref<MobileAdManager> self(this);
    ad->events.fullScreenClosed.add([self, log = world().sharedLog()] {
        log->write("Rewarded Ad full screen content closed.");
        // Fetches the next ad in advance. The press that opened this one was cleared before
        // showing, so the new ad waits for another press.
        if (self) self->LoadRewardedAd();
    });
    ad->events.fullScreenFailed.add([self, log = world().sharedLog()](const fl::AdError& err) {
        writeError(*log, "Rewarded ad failed to open full screen content with error : " + err.message);
        if (self) self->LoadRewardedAd();
    });
}

FL_REGISTER(MobileAdManager, "", [](auto& t) {
    t.needs(&MobileAdManager::ads_);
    t.needs(&MobileAdManager::levels_);
    t.needs(&MobileAdManager::gameManager_);
    t.field("appId_android", &MobileAdManager::appId_android);
    t.field("bannerAdUnitId_android", &MobileAdManager::bannerAdUnitId_android);
    t.field("interstitialAdUnitId_android", &MobileAdManager::interstitialAdUnitId_android);
    t.field("rewardedAdUnitId_android", &MobileAdManager::rewardedAdUnitId_android);
    t.field("idNative", &MobileAdManager::idNative);
    t.field("appId_iOS", &MobileAdManager::appId_iOS);
    t.field("bannerAdUnitId_iOS", &MobileAdManager::bannerAdUnitId_iOS);
    t.field("interstitialAdUnitId_iOS", &MobileAdManager::interstitialAdUnitId_iOS);
    t.field("rewardedAdUnitId_iOS", &MobileAdManager::rewardedAdUnitId_iOS);
    t.field("idNative_iOS", &MobileAdManager::idNative_iOS);
    t.field("adInterval", &MobileAdManager::adInterval);
    t.op("InitBanner", &MobileAdManager::InitBanner);
    t.op("ShowBanner", &MobileAdManager::ShowBanner);
    t.op("HideBanner", &MobileAdManager::HideBanner);
    t.op("ShowInterstitial", &MobileAdManager::ShowInterstitial);
    t.op("LoadInterstitialAd", &MobileAdManager::LoadInterstitialAd);
    t.op("ShowRewarded", &MobileAdManager::ShowRewarded);
    t.op("RequestRewarded", &MobileAdManager::RequestRewarded);
    t.op("LoadRewardedAd", &MobileAdManager::LoadRewardedAd);
});
