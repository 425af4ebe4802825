#pragma once
// Advertising: banner, interstitial and rewarded formats behind a small service layer, and the
// local ad network the game ships with. The network loads on its own thread, with a latency
// measured on the game's clock and a fill rate drawn from a seeded generator, so the same
// inputs give the same ads. The front end draws what `adScreen()` describes (house ads).
//
// Threads: the network raises every event from its worker thread until
// `setRaiseEventsOnMainThread(true)`; from then on events are queued and delivered by
// `pumpAds` (the world calls it at the start of every frame, before input), on the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fl {

class World;

struct AdError {
    std::string message;
};

// What an advertisement earned: a value in millionths of the currency unit.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// The game's requests carry no targeting.
struct AdRequest {};

enum class AdPosition { Top, Bottom };
enum class AdOrientation { Portrait, Landscape };

// Sizes in pixels of the 1080x1920 reference screen.
struct AdSize {
    static constexpr int FullWidth = -1;
    int width = 0;
    int height = 0;
    // The anchored adaptive banner for `width` (FullWidth: the whole screen width).
    static AdSize anchoredAdaptive(AdOrientation orientation, int width);
};

struct ServerSideVerificationOptions {
    std::string userId;
    std::string customData;
};

// Handlers run in the order in which they were attached.
template <class... Args>
class AdSignal {
public:
    void add(std::function<void(Args...)> handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    void raise(const Args&... args) const {
        std::vector<std::function<void(Args...)>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& h : copy) h(args...);
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void(Args...)>> handlers_;
};

// The events every format raises.
struct AdEvents {
    AdSignal<AdValue> paid;
    AdSignal<> impressionRecorded;
    AdSignal<> clicked;
    AdSignal<> fullScreenOpened;
    AdSignal<> fullScreenClosed;
    AdSignal<AdError> fullScreenFailed;
};

class LocalAdNetwork;
struct AdSlot;

class BannerView {
    std::shared_ptr<LocalAdNetwork> network_;
    std::shared_ptr<AdSlot> slot_;

public:
    BannerView(World& world, std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void load(const AdRequest& request);
    void show();
    void hide();
    void destroy();
    // Empty until an ad has loaded, and when the network sent none.
    std::optional<std::string> responseDescription() const;

    AdSignal<>& loaded;
    AdSignal<AdError>& loadFailed;
    AdEvents& events;
};

class InterstitialAd {
    std::shared_ptr<LocalAdNetwork> network_;
    std::shared_ptr<AdSlot> slot_;

public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    static void load(World& world, const std::string& unitId, const AdRequest& request, LoadCallback done);

    bool canShow() const;
    void show();
    void destroy();
    std::optional<std::string> responseDescription() const;

    AdEvents& events;

    InterstitialAd(std::shared_ptr<LocalAdNetwork> network, std::shared_ptr<AdSlot> slot);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
};

class RewardedAd {
    std::shared_ptr<LocalAdNetwork> network_;
    std::shared_ptr<AdSlot> slot_;

public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void load(World& world, const std::string& unitId, const AdRequest& request, LoadCallback done);

    bool canShow() const;
    // `onReward` runs when the player has watched long enough to earn the reward.
    void show(std::function<void(AdReward)> onReward);
    void destroy();
    std::optional<std::string> responseDescription() const;
    void setServerSideVerificationOptions(ServerSideVerificationOptions options);
    ServerSideVerificationOptions serverSideVerificationOptions() const;

    AdEvents& events;

    RewardedAd(std::shared_ptr<LocalAdNetwork> network, std::shared_ptr<AdSlot> slot);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;
};

// Starts the service; `done` is raised like any other event.
void initializeAds(World& world, std::function<void()> done);
void setRaiseEventsOnMainThread(World& world, bool onMainThread);

// ---- The local ad network.

struct AdNetworkSettings {
    double fillRate = 1.0;        // share of loads that come back with an ad, 0..1
    double latency = 0.8;         // seconds from a load request to its answer
    std::uint32_t seed = 1;       // fill draws and the choice of house ad
    int failLoads = 0;            // the next N loads fail with an error
    int failOpens = 0;            // the next N shows fail to open
    double interstitialCloseAfter = 3;  // seconds before an interstitial can be closed
    double rewardedSeconds = 5;         // seconds of a rewarded ad before its reward
};

// Reads settings as `key=value` pairs separated by commas or new lines (the command-line form)
// or as a JSON object of the same keys (the file form). Check, then install: on any fault
// `out` is unchanged and `error` names the key and what was expected.
bool parseAdNetworkSettings(const std::string& text, AdNetworkSettings& out, std::string& error);
// The file in the data directory the network reads its settings from.
constexpr const char* kAdNetworkSettingsFile = "adnetwork.json";

// What the front end shows of the advertisements.
struct AdScreen {
    enum class FullScreen { None, Interstitial, Rewarded };
    bool bannerVisible = false;
    AdSize bannerSize;
    AdPosition bannerPosition = AdPosition::Bottom;
    int bannerCreative = 0;
    FullScreen fullScreen = FullScreen::None;
    int creative = 0;
    double secondsLeft = 0;  // until the close button (interstitial) or the reward (rewarded)
    bool closable = false;
    bool rewardEarned = false;
};

// What the local network advertises, as the game describes it: its own offers (house ads) and
// the words of the ad screens, already in the player's language. The engine has no words of
// its own: without them it draws the ads' colours and pictures only.
struct HouseAd {
    std::string title, line;
    std::uint32_t colour = 0x1d6fa5;  // 0xRRGGBB
    std::string picture;              // resources path
    bool operator==(const HouseAd&) const = default;
};
struct HouseAdWords {
    std::string badge;         // the mark on every ad ("Ad")
    std::string interstitial;  // over an interstitial ("Advertisement")
    std::string rewarded;      // over a rewarded ad ("Rewarded ad")
    std::string action;        // its button ("Play now")
    std::string rewardIn;      // under a rewarded ad until the reward; {seconds} is the countdown
    std::string rewardEarned;  // under it once the reward is earned
    bool operator==(const HouseAdWords&) const = default;
};
struct HouseAds {
    std::vector<HouseAd> ads;
    HouseAdWords words;
    int revision = 0;  // counts the changes, so a screen that shows them knows to paint again
};
// Hands the world's network the game's house ads; the network chooses among as many.
void setHouseAds(World& world, std::vector<HouseAd> ads, HouseAdWords words);
// The item the world's rewarded ads grant (none named until the game says: an amount of 1).
void setRewardItem(World& world, AdReward reward);
const HouseAds& houseAds(const World& world);
// The house ad a creative number shows, or null when there is none.
const HouseAd* houseAd(const HouseAds& ads, int creative);

class LocalAdNetwork : public std::enable_shared_from_this<LocalAdNetwork> {
public:
    explicit LocalAdNetwork(AdNetworkSettings settings = {});
    ~LocalAdNetwork();
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    AdNetworkSettings settings() const;
    void setSettings(const AdNetworkSettings& settings);
    // How many house ads a load chooses among (at least one).
    void setCreatives(int count);
    // What a rewarded ad grants, as an ad unit is set up with it: the game names it.
    void setRewardItem(AdReward reward);
    void setRaiseEventsOnMainThread(bool onMainThread);
    bool raisesEventsOnMainThread() const;

    // Main thread, between frames: moves the network's clock to `now`, lets the worker answer
    // every load due by then and delivers the queued events.
    void advanceTo(double now);
    double now() const;
    // How many events the network has raised from its worker thread and how many it handed to
    // the main thread: with the switch on, nothing is raised from the worker.
    struct Deliveries {
        long fromWorker = 0;
        long onMainThread = 0;
    };
    Deliveries deliveries() const;

    AdScreen screen() const;
    // The player's answers to the full-screen ad on screen; false when none is showing (or,
    // for `close`, when its close button is not there yet and `early` is false). Closing a
    // rewarded ad early (the back key) gives no reward; `watchToEnd` earns it and closes.
    bool close(bool early = false);
    bool watchToEnd();
    bool failShowing();
    bool clickFullScreen();
    bool clickBanner();

    // --- used by the ad handles ---
    enum class Format { Banner, Interstitial, Rewarded };
    std::shared_ptr<AdSlot> newSlot(Format format, std::string unitId);
    // Load: the answer `done(error)` is raised `latency` seconds later.
    void load(const std::shared_ptr<AdSlot>& slot, std::function<void(std::optional<AdError>)> done);
    void showBanner(const std::shared_ptr<AdSlot>& slot, bool visible);
    void destroy(const std::shared_ptr<AdSlot>& slot);
    bool canShow(const AdSlot& slot) const;
    void showFullScreen(const std::shared_ptr<AdSlot>& slot, std::function<void(AdReward)> onReward);
    // Raises `fn` as an event of the network: on the worker, or queued for the main thread.
    void raise(std::function<void()> fn);
    std::mutex& mutex() const { return mutex_; }

private:
    struct Impl;
    void raiseLocked(std::function<void()> fn, double due);
    void bannerImpressionLocked(const std::shared_ptr<AdSlot>& slot);
    void endFullScreenLocked(bool closed, std::optional<AdError> failure);
    void work();

    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

// A world's network: created for its data directory with the settings of its adnetwork.json
// and the world's own ad settings over them (World::adSettings), and pumped by that world at the start of every frame. Each
// world has its own; a game restart makes a new one.
LocalAdNetwork& adNetwork(World& world);
std::shared_ptr<LocalAdNetwork> adNetworkShared(World& world);
// The network if the world's game has started it, else null: for the front end, which only
// shows ads.
std::shared_ptr<LocalAdNetwork> adNetworkIfRunning(const World& world);
// True when settings text (`--ads`) parses; false with `error` otherwise.
bool checkAdNetworkSettings(const std::string& text, std::string& error);
// Adds settings to the world's own and applies them at once to its running network: what
// scripts change. The game's restart keeps them; no other game sees them.
bool changeAdNetworkSettings(World& world, const std::string& text, std::string& error);
// Delivers the network's queued events; the world runs it at the start of every frame.
void pumpAds(World& world);

}  // namespace fl
