/*
 * Drives a simulated ad network through its settings text, banner sizes and the life of
 * interstitial, rewarded and banner ads from load to close. Fixture tests make requests such as
 * load and show, then call advanceTo and look at what the callbacks recorded. The clock takes
 * absolute times and settings carry over between configure calls, so steps inside one test depend
 * on those before them. Apart from the test about threads, each fixture test turns on main-thread
 * events before its first load, so callbacks run on the test's own thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"
#include "engine/services/ads.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

TEST(AdNetworkSettingsText, ParsesBothFormsAndRejectsFaultsWithoutChangingAnything) {
    AdNetworkSettings s;
    std::string error;
    ASSERT_TRUE(parseAdNetworkSettings("fill=0.25, latency=1.5,seed=7", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(s.latency, 1.5);
    EXPECT_EQ(s.seed, 7u);
    ASSERT_TRUE(parseAdNetworkSettings(
                    R"({"fail-loads": 2, "fail-opens": 1, "interstitial-close-after": 0, "rewarded-seconds": "2"})", s,
                    error))
        << error;
    EXPECT_EQ(s.failLoads, 2);
    EXPECT_EQ(s.failOpens, 1);
    EXPECT_DOUBLE_EQ(s.interstitialCloseAfter, 0);
    EXPECT_DOUBLE_EQ(s.rewardedSeconds, 2);
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25) << "keys not given keep their value";
    // Spaces around the equals sign, a comment line and an empty line are all accepted. This text
    // also leaves fillRate at 1 and latency at 0, the starting values for the rejected cases
    // below.
    ASSERT_TRUE(parseAdNetworkSettings("# one per line\nfill = 1\n\nlatency=0\n", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.latency, 0);

    struct Case {
        const char* text;
        const char* error;
    };
    // "latency=1,seed=2.5" is the case that shows nothing is half applied: latency is valid and
    // comes first, yet it must stay 0 when seed is refused.
    for (Case c : {Case{"fill=1.5", "fill: expected a share from 0 to 1, got \"1.5\""},
                   Case{"fill=lots", "fill: expected a share from 0 to 1, got \"lots\""},
                   Case{"latency=-1", "latency: expected seconds from 0 to 60, got \"-1\""},
                   Case{"latency=1,seed=2.5", "seed: expected a whole number from 0 to 4294967295, got \"2.5\""},
                   Case{"fail-loads=-2", "fail-loads: expected a whole number from 0, got \"-2\""},
                   Case{"speed=3", "unknown key \"speed\""},
                   Case{"fill", "expected key=value, got \"fill\""},
                   Case{R"({"fill": true})", "fill: expected a number, got true"},
                   Case{"{\"fill\": 1", "expected a JSON object of settings"}}) {
        AdNetworkSettings before = s;
        AdNetworkSettings t = s;
        EXPECT_FALSE(parseAdNetworkSettings(c.text, t, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        EXPECT_DOUBLE_EQ(t.fillRate, before.fillRate) << c.text;
        EXPECT_DOUBLE_EQ(t.latency, before.latency) << c.text;
    }
}

TEST(AdSizes, TheAnchoredBannerTakesTheWidthAndAPhoneBannersHeight) {
    // FullWidth is resolved to a real width, 1080 in portrait, and the height then has to fall
    // between 150 and 270.
    AdSize full = AdSize::anchoredAdaptive(AdOrientation::Portrait, AdSize::FullWidth);
    EXPECT_EQ(full.width, 1080);
    EXPECT_GE(full.height, 150);
    EXPECT_LE(full.height, 270);
    EXPECT_EQ(AdSize::anchoredAdaptive(AdOrientation::Portrait, 400).height, 150);
}

// Each test gets a world's network afresh; no frames run, so the test is the clock.
struct AdNetwork : ::testing::Test {
    TempDir data;
    std::unique_ptr<World> world;
    void SetUp() override { fresh(); }
    void TearDown() override { world.reset(); }
    void fresh() {
        // The old world goes before the new one is built. Assignment alone would destroy it only
        // after the construction, leaving two worlds on one data directory for a moment.
        world.reset();
        WorldConfig cfg;
        cfg.dataDir = data.path;
        world = std::make_unique<World>(std::move(cfg));
    }
    LocalAdNetwork& net() { return adNetwork(*world); }
    void configure(const std::string& text) {
        // Starting from the current settings keeps the keys the text does not name, so a latency
        // set earlier in a test stays in force after configure("fill=0").
        AdNetworkSettings s = net().settings();
        std::string error;
        // A failed ASSERT returns from this helper only: the old settings stay and the test goes
        // on, already marked as failed.
        ASSERT_TRUE(parseAdNetworkSettings(text, s, error)) << error;
        net().setSettings(s);
    }
    struct Loaded {
        std::shared_ptr<InterstitialAd> ad;
        std::optional<AdError> error;
        // Tells a load still waiting from one answered without an ad, since ad is null in both.
        bool answered = false;
    };
    std::shared_ptr<Loaded> loadInterstitial() {
        // The callback shares ownership of this record, so it can be returned before the answer
        // arrives and be filled in when the test advances the clock.
        auto out = std::make_shared<Loaded>();
        InterstitialAd::load(*world, "unit", AdRequest{}, [out](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
            out->ad = std::move(ad);
            out->error = std::move(e);
            out->answered = true;
        });
        return out;
    }
    std::shared_ptr<RewardedAd> loadRewarded() {
        // The callback writes to this local by reference, so the answer has to arrive inside the
        // advanceTo below, before the function returns. The result stays null if the load gave no
        // ad.
        std::shared_ptr<RewardedAd> held;
        RewardedAd::load(*world, "unit", AdRequest{},
                         [&held](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) { held = std::move(ad); });
        net().advanceTo(net().now() + net().settings().latency);
        return held;
    }
};

TEST_F(AdNetwork, ALoadIsAnsweredAfterItsLatencyOnTheNetworksClock) {
    setRaiseEventsOnMainThread(*world, true);
    configure("latency=0.5");
    auto first = loadInterstitial();
    // The due time is inclusive: a load made at 0 with latency 0.5 is unanswered at 0.49 and
    // answered at exactly 0.5.
    net().advanceTo(0.49);
    EXPECT_FALSE(first->answered);
    net().advanceTo(0.5);
    ASSERT_TRUE(first->answered);
    ASSERT_TRUE(first->ad);
    EXPECT_FALSE(first->error);
    EXPECT_TRUE(first->ad->canShow());
    ASSERT_TRUE(first->ad->responseDescription());

    // Latency is still 0.5, so this load, made at 0.5, is due at 1.0, and the pair below, made at
    // 1.0, at 1.5.
    configure("fill=0");
    auto unfilled = loadInterstitial();
    net().advanceTo(1.0);
    ASSERT_TRUE(unfilled->answered);
    EXPECT_FALSE(unfilled->ad);
    ASSERT_TRUE(unfilled->error);
    EXPECT_NE(unfilled->error->message.find("No fill"), std::string::npos);

    // Fill has to go back to 1, or the second load would miss as well. The failure count is used
    // up by the first load, going from 1 to 0.
    configure("fill=1,fail-loads=1");
    auto failed = loadInterstitial();
    auto next = loadInterstitial();
    net().advanceTo(1.5);
    EXPECT_TRUE(failed->error) << "the injected failure takes the first load";
    EXPECT_TRUE(next->ad);
    EXPECT_EQ(net().settings().failLoads, 0);
}

TEST_F(AdNetwork, TheSameSeedGivesTheSameFillsAndAnotherSeedOthers) {
    setRaiseEventsOnMainThread(*world, true);
    auto run = [&](const std::string& seed) {
        fresh();
        // The switch was set on a world that fresh() has just replaced, so the new one needs it
        // too.
        setRaiseEventsOnMainThread(*world, true);
        configure("fill=0.5,latency=0,seed=" + seed);
        std::vector<std::shared_ptr<Loaded>> loads;
        // With fill at one half, 24 loads make a telling pattern: two independent even draws would
        // agree throughout about once in 16.8 million (2 to the power 24).
        for (int i = 0; i < 24; ++i) loads.push_back(loadInterstitial());
        net().advanceTo(0);
        std::string pattern;
        for (auto& l : loads) pattern += l->ad ? 'x' : '.';
        return pattern;
    };
    std::string a = run("11");
    EXPECT_EQ(run("11"), a);
    EXPECT_NE(run("12"), a);
    EXPECT_NE(a.find('x'), std::string::npos);
    EXPECT_NE(a.find('.'), std::string::npos);
}

// Until the switch is set, events come from the network's own thread, as a real service's do.
TEST_F(AdNetwork, EventsComeFromTheWorkerUntilTheSwitchThenFromThePumpingThread) {
    const auto mainThread = std::this_thread::get_id();
    configure("latency=0");
    std::optional<std::thread::id> seen;
    InterstitialAd::load(*world, "unit", AdRequest{},
                         [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) { seen = std::this_thread::get_id(); });
    // The worker writes seen and the test reads it without a lock, so it counts on advanceTo not
    // returning until the worker has delivered.
    net().advanceTo(0.1);
    ASSERT_TRUE(seen);
    EXPECT_NE(*seen, mainThread);
    EXPECT_EQ(net().deliveries().fromWorker, 1);

    setRaiseEventsOnMainThread(*world, true);
    seen.reset();
    InterstitialAd::load(*world, "unit", AdRequest{},
                         [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) { seen = std::this_thread::get_id(); });
    net().advanceTo(0.2);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, mainThread);
    EXPECT_EQ(net().deliveries().fromWorker, 1);
    EXPECT_EQ(net().deliveries().onMainThread, 1);
}

TEST_F(AdNetwork, ARewardedAdEarnsItsRewardAfterItsCountdownAndOnlyThenCloses) {
    setRaiseEventsOnMainThread(*world, true);
    configure("latency=0,rewarded-seconds=5");
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    std::vector<std::string> seen;
    ad->events.fullScreenOpened.add([&] { seen.push_back("opened"); });
    ad->events.impressionRecorded.add([&] { seen.push_back("impression"); });
    ad->events.paid.add([&](const AdValue& v) { seen.push_back("paid " + v.currencyCode); });
    ad->events.fullScreenClosed.add([&] { seen.push_back("closed"); });
    net().setRewardItem({"coins", 5});  // as the game names it
    ad->show([&](const AdReward& r) {
        seen.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
    double t0 = net().now();
    // Advancing to the present moment delivers the opening events without using up any of the
    // five-second countdown.
    net().advanceTo(t0);
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "impression", "paid USD"}));
    EXPECT_EQ(net().screen().fullScreen, AdScreen::FullScreen::Rewarded);
    EXPECT_FALSE(ad->canShow()) << "an ad is shown once";
    net().advanceTo(t0 + 4.9);
    EXPECT_FALSE(net().close()) << "no close button before the reward";
    EXPECT_NEAR(net().screen().secondsLeft, 0.1, 1e-9);
    net().advanceTo(t0 + 5);
    EXPECT_EQ(seen.back(), "reward coins 5");
    EXPECT_TRUE(net().screen().closable);
    EXPECT_TRUE(net().close());
    net().advanceTo(t0 + 5);
    EXPECT_EQ(seen.back(), "closed");
    EXPECT_EQ(net().screen().fullScreen, AdScreen::FullScreen::None);
}

TEST_F(AdNetwork, ClosingARewardedAdEarlyGivesNoRewardAndAFailedOpeningShowsNothing) {
    setRaiseEventsOnMainThread(*world, true);
    configure("latency=0");
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    int rewards = 0, closes = 0;
    ad->events.fullScreenClosed.add([&] { ++closes; });
    ad->show([&](const AdReward&) { ++rewards; });
    net().advanceTo(net().now());
    // Passing true closes the ad during its countdown, which plain close() refuses. The reward is
    // then lost for good: moving on ten seconds must not bring it.
    EXPECT_TRUE(net().close(true));
    net().advanceTo(net().now() + 10);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);

    // This setting leaves loading alone: the ad arrives and fails only at show(). The failed
    // attempt still uses it up, so canShow() is false afterwards.
    configure("fail-opens=1");
    auto second = loadRewarded();
    std::vector<std::string> failures;
    second->events.fullScreenFailed.add([&](const AdError& e) { failures.push_back(e.message); });
    second->show([&](const AdReward&) { ++rewards; });
    net().advanceTo(net().now());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(net().screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_FALSE(second->canShow());
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdNetwork, AnInterstitialClosesAfterItsCountdownAndOneFullScreenAdShowsAtATime) {
    setRaiseEventsOnMainThread(*world, true);
    configure("latency=0,interstitial-close-after=3");
    auto a = loadInterstitial();
    auto b = loadInterstitial();
    net().advanceTo(0);
    ASSERT_TRUE(a->ad && b->ad);
    int failed = 0, clicks = 0;
    b->ad->events.fullScreenFailed.add([&](const AdError&) { ++failed; });
    a->ad->events.clicked.add([&] { ++clicks; });
    a->ad->show();
    // This ad loaded properly, but the first one holds the screen. It fails through
    // fullScreenFailed instead of waiting for its turn.
    b->ad->show();
    net().advanceTo(1);
    EXPECT_EQ(failed, 1) << "the second one cannot open over the first";
    EXPECT_FALSE(net().close());
    EXPECT_TRUE(net().clickFullScreen());
    net().advanceTo(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(net().screen().closable);
    EXPECT_TRUE(net().close());
    EXPECT_FALSE(net().close()) << "nothing left to close";
}

TEST_F(AdNetwork, ABannerIsOnScreenOnlyWhileShownAndLoadedWithOneImpressionPerLoad) {
    setRaiseEventsOnMainThread(*world, true);
    configure("latency=1");
    BannerView banner(*world, "unit", AdSize::anchoredAdaptive(AdOrientation::Portrait, AdSize::FullWidth), AdPosition::Bottom);
    int loaded = 0, impressions = 0;
    banner.loaded.add([&] { ++loaded; });
    banner.events.impressionRecorded.add([&] { ++impressions; });
    banner.load(AdRequest{});
    // A show() made before the load is done is remembered: the banner appears at 1 with no second
    // call.
    banner.show();
    net().advanceTo(0.5);
    EXPECT_FALSE(net().screen().bannerVisible) << "still loading";
    net().advanceTo(1);
    EXPECT_EQ(loaded, 1);
    AdScreen screen = net().screen();
    EXPECT_TRUE(screen.bannerVisible);
    EXPECT_EQ(screen.bannerSize.width, 1080);
    banner.hide();
    EXPECT_FALSE(net().screen().bannerVisible);
    banner.show();
    // Hiding and showing again must not count as a second impression, and the extra second gives
    // one time to turn up.
    net().advanceTo(2);
    EXPECT_EQ(impressions, 1);
    banner.destroy();
    banner.show();
    EXPECT_FALSE(net().screen().bannerVisible);
}

}  // namespace
}  // namespace fl::test
