/*
 * Drives the real game through its advertising flows and checks what is on screen, what was
 * reported and in which order. The Ads fixture starts the game and then installs a
 * LoggingProgress, so progress calls land in the same log as the game's own lines and sequence()
 * can compare the two. The tests move world time forward until loads, countdowns and delayed
 * rewards come due, and answer() feeds in the player's reaction to an ad as input. A restart needs
 * the recorder installed again, which restart() takes care of. The last test does without the
 * fixture and runs several GameApp objects side by side to check that their ad settings stay
 * apart.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/services/ads.hpp"
#include "engine/services/analytics.hpp"
#include "engine/store/settings.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/MobileAdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

// The progress service's calls, written into the debug log as they happen, so their order
// against the game's own log lines can be read from one list.
struct LoggingProgress : ProgressAnalyticsService {
    // Keeps a reference, so the Log has to outlive this service.
    explicit LoggingProgress(Log& log) : log(log) {}
    // The callers put "[progress] " in front, which keeps these lines apart from the game's own
    // and lets a test look for a whole line such as "[progress] Hint_Used".
    void logLine(std::string line) { log.write(std::move(line)); }
    void customEvent(const std::string& name, const std::string&) override { logLine("[progress] " + name); }
    void customEvent(const std::string& name, const TextFields&) override { logLine("[progress] " + name); }
    // Progression steps leave no line; the tests here read custom and ad events from the log.
    void progressionEvent(ProgressionStatus, const std::string&, const std::string&) override {}
    void adEvent(AdEventType type, const std::string& location) override {
        logLine("[progress] ad " + std::string(toString(type)) + " " + location);
        ++ads;
    }
    // Counts reported ads of whatever type. It starts at zero again after restart(), which makes a
    // new recorder.
    int ads = 0;
    Log& log;
};

// Listens after the game's own subscriber and notes what had happened by then.
struct RewardListener : Component {
    int heard = 0;
    // 99 means that no hint was seen. The tests meet 0 and -1 as real step indices, so a listener
    // that did not run cannot pass for one that did.
    int stepIndexThen = 99;
    bool completeLoggedThen = false;
    bool hintUsedSentThen = false;
    double heardAt = -1;
    // The place behind the game's own subscriber comes from the order of subscription: the tests
    // create this component once the game is running. The event is reached through the class and
    // not through one manager, so the component has to take itself off again in onDisable.
    void onEnable() override { AdManager::OnRewardedFinishedEvent.add(this, &RewardListener::onReward); }
    void onDisable() override { AdManager::OnRewardedFinishedEvent.remove(this, &RewardListener::onReward); }
    // Samples the state inside the callback. Once the test gets control back, later steps such as
    // the completion action have run too, and the order could no longer be told.
    void onReward(bool) {
        ++heard;
        heardAt = world().time();
        // Needs a loaded level at the moment the reward arrives; a level without a levelhint gives
        // 99.
        auto* hint = levelmanager1::instance(world())->thisLevel->getComponent<levelhint>();
        stepIndexThen = hint ? hint->stepIndex() : 99;
        completeLoggedThen = world().log().contains("Rewarded video complete");
        hintUsedSentThen = Analytics_Controller::wasSent(world(), "hint_taken");
    }
};

struct Ads : GameFixture {
    std::shared_ptr<LoggingProgress> progress;

    // The base goes first, because the world and the log that installProgress() uses come from the
    // game it starts.
    void SetUp() override {
        GameFixture::SetUp();
        installProgress();
    }
    // Replaces the progress side with the recorder while analytics events still go through
    // LocalAnalytics, into files below the test's temporary directory. It builds a new recorder
    // instead of reusing the old one, whose log reference was taken before the restart.
    void installProgress() {
        progress = std::make_shared<LoggingProgress>(log());
        installAnalyticsServices(world(), std::make_shared<LocalAnalytics>(data.path / "analytics"), progress);
    }
    // A restart, as a player closing and opening the game; `adSettings` goes into the data
    // directory's ad network file first.
    void restart(const std::string& adSettings = "") {
        // The file has to be complete before the game starts again. The unnamed stream closes at
        // the end of this statement, which writes it out. An empty argument leaves a file from
        // before as it is.
        if (!adSettings.empty()) std::ofstream(data.path / kAdNetworkSettingsFile) << adSettings;
        app->restart();
        installProgress();
    }
    LocalAdNetwork& net() { return adNetwork(world()); }
    // Returns a copy of the moment. A stored one would not follow later frames, so the tests ask
    // again after each step.
    AdScreen screen() { return net().screen(); }
    MobileAdManager& mobile() { return *MobileAdManager::Instance(world()); }
    // Leaves the level in play. The frame after LevelLoader comes before the click so that the new
    // level's rules are there to be closed, and the wait gives the change into play time to
    // finish.
    void play(int level) {
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
        click("RulesCloseButton");
        wait(0.6);
    }
    // Waits until the world's clock reads `t` seconds since the start.
    void until(double t) {
        while (world().time() < t) frames(1);
    }
    // Takes a short cut past solving the level: it sets the number by hand and forces WinState, so
    // a test can win level 2 without having loaded it. The two frames let the consequences of the
    // win run.
    void win(int levelno) {
        levelmanager1::instance(world())->levelno = levelno;
        GameManager::instance(world())->SetState(GameStates::WinState);
        frames(2);
    }
    // The player's answer to the ad on screen: the input of one frame, then the next frame
    // brings its events.
    void answer(std::function<void()> act) {
        // The action runs inside a frame and not here, so what it captures has to live until
        // frames() returns.
        world().queueInput(std::move(act));
        frames(2);
    }
    // Lines of the log in the order written, from `from`, that are among `wanted`.
    std::vector<std::string> sequence(std::size_t from, const std::vector<std::string>& wanted) {
        // Compares whole lines, not parts of them, and keeps repeats. One comparison with an
        // expected list therefore checks presence, order and number together. Tests usually pass a
        // log size taken just before the step of interest as `from`, which shuts out earlier
        // lines.
        std::vector<std::string> out;
        const auto lines = log().lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (std::find(wanted.begin(), wanted.end(), lines[i]) != wanted.end()) out.push_back(lines[i]);
        return out;
    }
};

TEST_F(Ads, SetUpRunsOneSecondAfterStartAndTheBannerAndInterstitialOneSecondLater) {
    until(0.99);
    // The last ad time doubles as the sign that the set-up has run: it is 0 before and about 1
    // afterwards. The spacing of interstitials is counted from that value, although no ad has been
    // shown yet.
    EXPECT_EQ(MobileAdManager::lastAdsTime(world()), 0.0f);
    until(1.01);
    EXPECT_NEAR(MobileAdManager::lastAdsTime(world()), 1.0f, 0.02f);
    EXPECT_FALSE(mobile().isInterstitialAvailable());
    // The loads begin at two seconds and take the network's latency; 0.05 s more, three frames at
    // 60 per second, let the events arrive.
    until(2.0 + net().settings().latency + 0.05);
    EXPECT_TRUE(AdManager::Instance(world())->isInterstitialAvailable());
    // Leaves open which number the house ad carries. Whichever of the four it is, exactly one
    // banner load may have been logged.
    EXPECT_EQ(sequence(0, {"Banner view loaded an ad with response : house ad 1 for ferrylogic/android/banner",
                           "Banner view loaded an ad with response : house ad 2 for ferrylogic/android/banner",
                           "Banner view loaded an ad with response : house ad 3 for ferrylogic/android/banner",
                           "Banner view loaded an ad with response : house ad 4 for ferrylogic/android/banner"})
                  .size(),
              1u);
    EXPECT_FALSE(screen().bannerVisible) << "the map shows no banner";
    EXPECT_FALSE(AdManager::Instance(world())->isRewardedAvailable()) << "rewarded ads load on demand";
}

TEST_F(Ads, InterstitialsFollowWinsFromLevelTwoAtMostEveryIntervalAndReloadAfterClosing) {
    // The set-up at 1 s counts as the last ad, so with a spacing of 90 s the first interstitial is
    // due from 91 s on. 92 s is safely past that.
    until(92);
    ASSERT_TRUE(mobile().isInterstitialAvailable());
    std::size_t from = log().size();
    win(1);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_FALSE(log().contains("adsAllowed True", from)) << "level 1 offers none";

    // Comes just a few frames after the win on level 1, which must therefore have left the spacing
    // untouched.
    win(2);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Interstitial);
    // The game reports the ad to the progress service before the network's opening event arrives,
    // so "[progress] ad" stands ahead of the "opened" line.
    EXPECT_EQ(sequence(from, {"adsAllowed True", "inside interstitial.IsLoaded()", "[progress] ad Interstitial EndOfLevel",
                              "Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
                              "Interstitial ad paid 0 USD."}),
              (std::vector<std::string>{"adsAllowed True", "inside interstitial.IsLoaded()",
                                        "[progress] ad Interstitial EndOfLevel",
                                        "Interstitial ad full screen content opened.",
                                        "Interstitial ad recorded an impression.", "Interstitial ad paid 0 USD."}));
    // The time of this showing replaces the set-up time as the start of the next interval, and the
    // rest of the test counts from it.
    float shownAt = MobileAdManager::lastAdsTime(world());
    EXPECT_NEAR(shownAt, world().time(), 0.05);

    // Closed after its countdown: the logging handler, then the reload handler, then a load.
    wait(net().settings().interstitialCloseAfter);
    from = log().size();
    answer([this] { net().close(); });
    EXPECT_EQ(sequence(from, {"Interstitial ad full screen content closed.",
                              "Interstitial Ad full screen content closed. RegisterReloadHandler"}),
              (std::vector<std::string>{"Interstitial ad full screen content closed.",
                                        "Interstitial Ad full screen content closed. RegisterReloadHandler"}));
    EXPECT_FALSE(mobile().isInterstitialAvailable()) << "the closed one is gone, its successor loading";
    wait(net().settings().latency + 0.05);
    EXPECT_TRUE(mobile().isInterstitialAvailable());

    // 60 s later: too soon. 90 s after the last one: the next.
    until(shownAt + 60);
    // A refused win must not restart the interval either: the win on level 4 is measured from
    // shownAt and not from here.
    win(3);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_EQ(progress->ads, 1);
    // The extra 0.05 s keeps the check off the exact boundary, where frame steps and float
    // rounding could fall on either side.
    until(shownAt + 90.05);
    win(4);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Interstitial);
    EXPECT_EQ(progress->ads, 2);
}

TEST_F(Ads, AWinWithNothingLoadedStartsALoadAndKeepsTheSpacing) {
    // The start-up loads use up both failures, so the load that the win starts later is the first
    // to succeed.
    restart("fail-loads=2");  // the banner's load and the interstitial's
    until(92);
    EXPECT_TRUE(log().contains("interstitial ad failed to load an ad with error : Internal error: the ad network "
                                    "was told to fail this load.",
                                    LogLevel::Error));
    EXPECT_FALSE(mobile().isInterstitialAvailable()) << "no automatic retry";
    // Kept to show that a win without an ad does not count as a showing. If it moved this time
    // forward, the win on level 3 a moment later would have to wait out another 90 s and show
    // nothing.
    float before = MobileAdManager::lastAdsTime(world());
    win(2);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_EQ(MobileAdManager::lastAdsTime(world()), before);
    EXPECT_EQ(progress->ads, 0);
    wait(net().settings().latency + 0.05);
    ASSERT_TRUE(mobile().isInterstitialAvailable()) << "the win started a load";
    win(3);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Interstitial);
    EXPECT_EQ(progress->ads, 1);
}

TEST_F(Ads, AStoredAdFreeKeyMeansNoBannerAndNoInterstitial) {
    // The presence of the key decides, not its value: even a stored 0 switches the ads off.
    world().settings().setInt("isAdFree", 0);  // any value
    // The restart lets the set-up run with the key already stored, so that no banner or
    // interstitial is loaded in the first place.
    restart();
    until(92);
    EXPECT_FALSE(AdManager::Instance(world())->isAdsAllowed());
    EXPECT_FALSE(mobile().isInterstitialAvailable());
    play(2);
    EXPECT_FALSE(screen().bannerVisible);
    std::size_t from = log().size();
    win(2);
    // The win still asks whether ads are allowed and logs the answer, but it stops there, before
    // it looks at the interstitial.
    EXPECT_TRUE(log().contains("adsAllowed False", from));
    EXPECT_FALSE(log().contains("inside interstitial.IsLoaded()", from));
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_EQ(progress->ads, 0);
    // With ads allowed, a win that finds nothing loaded starts a load, and 2 s would be enough for
    // it to finish.
    wait(2);
    EXPECT_FALSE(mobile().isInterstitialAvailable()) << "nothing loads";
}

TEST_F(Ads, TheBannerShowsInLevelsHidesOnTheMapAndRemoveAdsHidesItForGood) {
    // By 3 s the set-up has run and the banner, begun at 2 s, has loaded, so it exists before play
    // is entered. The test after this one covers the opposite order.
    until(3);
    play(1);
    EXPECT_TRUE(screen().bannerVisible);
    EXPECT_EQ(screen().bannerPosition, AdPosition::Bottom);
    levelmanager1::instance(world())->backbutton();
    frames(1);
    EXPECT_FALSE(screen().bannerVisible);
    play(2);
    EXPECT_TRUE(screen().bannerVisible);

    AdManager::Instance(world())->SetAdFree();
    EXPECT_FALSE(screen().bannerVisible) << "at once";
    EXPECT_EQ(world().settings().getInt("isAdFree", 0), 1);
    // Entering play is what normally shows the banner, so this checks that the state change does
    // not bring it back.
    GameManager::instance(world())->SetState(GameStates::playstate);
    EXPECT_FALSE(screen().bannerVisible);

    restart();
    until(3);
    play(1);
    EXPECT_FALSE(screen().bannerVisible) << "ad-free survives a restart";
    EXPECT_FALSE(AdManager::Instance(world())->isAdsAllowed());
}

// A banner created after the game entered play stays hidden until play is entered again.
TEST_F(Ads, ABannerMadeDuringPlayWaitsForTheNextLevel) {
    // Play is entered before the two-second mark at which the banner is made, so the change that
    // would show it has already passed.
    play(1);
    until(3);
    EXPECT_FALSE(screen().bannerVisible);
    play(1);
    EXPECT_TRUE(screen().bannerVisible);
}

TEST_F(Ads, AHintPressLoadsOpensAndItsRewardArrivesInOrder) {
    auto* listener = world().createObject("Listener").addComponent<RewardListener>();
    play(3);
    auto* hint = level().getComponent<levelhint>();
    ASSERT_NE(hint, nullptr);
    int completions = 0;
    bool listenerFirst = false;
    std::size_t from = log().size();
    click("HintButton");
    EXPECT_EQ(sequence(from, {"start rewarded", "rewarded not loaded", "Loading the rewarded ad."}),
              (std::vector<std::string>{"start rewarded", "rewarded not loaded", "Loading the rewarded ad."}));
    EXPECT_TRUE(mobile().rewardedRequested);
    EXPECT_TRUE(mobile().rewardedLoading());
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    // Asks again, with a completion action, while the ad from the press is still loading. The
    // action notes whether the listener had been served by then, which holds when heard is already
    // 1. It captures locals by reference, so it has to run before the test ends.
    AdManager::Instance(world())->ShowRewarded([&](bool ok) {
        ++completions;
        listenerFirst = listener->heard == 1 && ok;
    });
    wait(net().settings().latency + 0.05);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded) << "the ad opens once loaded";
    EXPECT_FALSE(mobile().rewardedLoading());
    EXPECT_TRUE(log().contains("Rewarded ad full screen content opened."));
    EXPECT_EQ(hint->stepIndex(), 0);

    from = log().size();
    double earnedAt = world().time();
    answer([this] { net().watchToEnd(); });
    // Taken again because the reward is earned during the two frames of answer(). The 0.1 s delay
    // has to be measured from there and not from the moment before the input.
    earnedAt = world().time();
    EXPECT_TRUE(log().contains("[progress] ad RewardedVideo Hint", from));
    EXPECT_FALSE(log().contains("Rewarded video complete", from)) << "0.1 s later";
    EXPECT_EQ(listener->heard, 0);
    wait(0.2);
    EXPECT_EQ(listener->heard, 1);
    // The tolerance is one and a half frames at 60 per second, 0.025 s, since the delay can end
    // only on a frame and the ad was earned within the frames before earnedAt.
    EXPECT_NEAR(listener->heardAt - earnedAt, 0.1, 1.5 / 60);
    EXPECT_TRUE(listener->completeLoggedThen);
    // The three values tell the cases apart: 0 would mean that the demonstration had not begun, 99
    // that the listener found no hint.
    EXPECT_EQ(listener->stepIndexThen, -1) << "the demonstration began before later subscribers ran";
    EXPECT_TRUE(listener->hintUsedSentThen);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(listenerFirst) << "the completion action runs after the subscribers";
    EXPECT_EQ(sequence(from, {"[progress] ad RewardedVideo Hint", "Rewarded video complete", "[progress] Hint_Used"}),
              (std::vector<std::string>{"[progress] ad RewardedVideo Hint", "Rewarded video complete",
                                        "[progress] Hint_Used"}));
    EXPECT_TRUE(log().contains("Loading the rewarded ad.", from)) << "the closed ad is replaced at once";

    wait(0.5);
    // Raises the reward a second time by hand. The subscribers hear it again, so heard becomes 2,
    // but the completion action was dropped after its first run and completions stays 1.
    AdManager::Instance(world())->OnRewardedFinished(true);
    EXPECT_EQ(completions, 1) << "the completion action runs once";
    EXPECT_EQ(listener->heard, 2);
}

TEST_F(Ads, ClosingTheRewardedAdEarlyGrantsNothingAndLoadsTheNext) {
    auto* listener = world().createObject("Listener").addComponent<RewardListener>();
    play(3);
    click("HintButton");
    wait(1);
    ASSERT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded);
    std::size_t from = log().size();
    // Passing true closes the ad before its reward is earned.
    answer([this] { net().close(true); });
    // Outlasts both the 0.1 s after which a reward would be announced and the load of the next ad,
    // so a late reward would be noticed and the next press finds an ad ready.
    wait(1);
    EXPECT_EQ(listener->heard, 0);
    EXPECT_FALSE(log().contains("Rewarded video complete", from));
    EXPECT_EQ(progress->ads, 0);
    EXPECT_FALSE(Analytics_Controller::wasSent(world(), "hint_taken"));
    EXPECT_EQ(level().getComponent<levelhint>()->stepIndex(), 0);
    // The two closing lines differ only in "ad" and "Ad". The first comes from the handler that
    // logs, the second from the one that then starts the new load.
    EXPECT_EQ(sequence(from, {"Rewarded ad full screen content closed.", "Rewarded Ad full screen content closed.",
                              "Loading the rewarded ad."}),
              (std::vector<std::string>{"Rewarded ad full screen content closed.",
                                        "Rewarded Ad full screen content closed.", "Loading the rewarded ad."}));
    // The next press finds the new one loaded and opens it at once.
    from = log().size();
    click("HintButton");
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded);
    EXPECT_FALSE(log().contains("rewarded not loaded", from));
}

// A press while the next ad is still loading starts another load: only the last one counts.
TEST_F(Ads, APressWhileTheNextAdLoadsOpensOneAdOnly) {
    play(3);
    click("HintButton");
    wait(1);
    answer([this] { net().close(true); });
    // Shorter than the latency, so the load begun by the close is still under way when the button
    // is pressed.
    wait(0.3);
    std::size_t from = log().size();
    click("HintButton");
    EXPECT_TRUE(log().contains("rewarded not loaded", from));
    wait(1);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded);
    answer([this] { net().close(true); });
    // Leaves enough time for a superseded load to come in as well, had it still been able to open
    // something.
    wait(2);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None) << "the superseded load opens nothing";
    EXPECT_EQ(sequence(from, {"Rewarded ad full screen content opened."}).size(), 1u);
    // Three loads could finish after the mark: the one begun by the first close, the one from the
    // press, and the one after the second close. The first was superseded and must not even be
    // logged as loaded, which leaves two.
    EXPECT_EQ(sequence(from, {"Rewarded ad loaded with response : house ad 1 for ferrylogic/android/rewarded",
                              "Rewarded ad loaded with response : house ad 2 for ferrylogic/android/rewarded",
                              "Rewarded ad loaded with response : house ad 3 for ferrylogic/android/rewarded",
                              "Rewarded ad loaded with response : house ad 4 for ferrylogic/android/rewarded"})
                  .size(),
              2u)
        << "the pressed one and the one after its close";
}

TEST_F(Ads, LoadAndOpenFailuresCostThePlayerNothing) {
    play(3);
    // Changes two counters in a copy of the running settings, so latency and the rest stay as they
    // are. A failure uses up its counter: the first load fails, the second loads but fails to
    // open, and the third goes through.
    net().setSettings([&] {
        AdNetworkSettings s = net().settings();
        s.failLoads = 1;
        s.failOpens = 1;
        return s;
    }());
    std::size_t from = log().size();
    click("HintButton");
    wait(1);
    EXPECT_TRUE(log().contains("Rewarded ad failed to load an ad with error : Internal error: the ad network was "
                                    "told to fail this load.",
                                    LogLevel::Error, from));
    EXPECT_FALSE(mobile().rewardedLoading()) << "the button is ready again";
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::RuleState);
    EXPECT_TRUE(obj("HintButton").getComponent<Button>()->interactable);

    from = log().size();
    click("HintButton");
    wait(1);
    EXPECT_TRUE(log().contains("Rewarded ad failed to open full screen content with error : Internal error: the "
                                    "ad network was told to fail this opening.",
                                    LogLevel::Error, from));
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    EXPECT_TRUE(log().contains("Loading the rewarded ad.", from)) << "a failed opening loads the next";
    wait(1);
    click("HintButton");
    frames(1);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded) << "and that one opens";
}

TEST_F(Ads, HintsStillWorkInAdFreeMode) {
    // Stores the key, so the restarted game is ad-free from its start. That takes away the banner
    // and the interstitial, while a hint still opens its rewarded ad and pays out the
    // demonstration.
    AdManager::Instance(world())->SetAdFree();
    restart();
    play(3);
    click("HintButton");
    wait(1);
    ASSERT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded);
    answer([this] { net().watchToEnd(); });
    wait(0.5);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::DemoState);
    EXPECT_TRUE(Analytics_Controller::wasSent(world(), "hint_taken"));
}

// The ad that was asked for on one level does not open on another, nor over a won level.
TEST_F(Ads, AnAdStillLoadingWhenThePlayerMovesOnStaysClosed) {
    // A latency of 1.5 s keeps the load in flight while the player returns to the map; the 2 s
    // spent there let it finish.
    restart("latency=1.5");
    play(3);
    click("HintButton");
    levelmanager1::instance(world())->backbutton();
    wait(2);
    EXPECT_EQ(screen().fullScreen, AdScreen::FullScreen::None);
    // Leaving the level withdraws the request but not the load: the ad still arrives and stays
    // available, without opening.
    EXPECT_FALSE(mobile().rewardedRequested);
    EXPECT_TRUE(AdManager::Instance(world())->isRewardedAvailable()) << "kept for the next press";
}

// The network starts with its events on its own thread; the game switches it before anything
// can reach a handler, even for a hint pressed before the set-up.
TEST_F(Ads, NoAdHandlerEverRunsOffTheMainThread) {
    EXPECT_FALSE(net().raisesEventsOnMainThread());
    play(3);
    click("HintButton");  // before the one-second set-up
    wait(1);
    ASSERT_EQ(screen().fullScreen, AdScreen::FullScreen::Rewarded);
    answer([this] { net().watchToEnd(); });
    until(3);
    // The banner was made after play had been entered, so it is still hidden. Entering play again
    // puts it on screen for the click that follows.
    GameManager::instance(world())->SetState(GameStates::playstate);
    answer([this] { net().clickBanner(); });
    until(92);
    win(2);
    answer([this] { net().clickFullScreen(); });
    // Lets the interstitial's countdown pass, so that the plain close() can end it.
    wait(3.1);
    answer([this] { net().close(); });
    wait(1);
    EXPECT_TRUE(log().contains("Interstitial ad was clicked."));
    EXPECT_TRUE(log().contains("Banner view was clicked."));
    EXPECT_EQ(net().deliveries().fromWorker, 0);
    // The zero above would also hold if no event had arrived, so this sets a lower bound on the
    // events delivered.
    EXPECT_GE(net().deliveries().onMainThread, 10) << "the flows above did reach their handlers";
}

TEST_F(Ads, TheSecondCopyOfEitherComponentDestroysItself) {
    Ref<AdManager> facade = AdManager::Instance(world());
    Ref<MobileAdManager> component = MobileAdManager::Instance(world());
    auto& copy = world().createObject("Copy");
    copy.addComponent<AdManager>();
    copy.addComponent<MobileAdManager>();
    // Gives the removal a frame to take effect. The copies share one object, and that object has
    // to go as well, not just its components.
    frames(1);
    EXPECT_EQ(AdManager::Instance(world()).get(), facade.get());
    EXPECT_EQ(MobileAdManager::Instance(world()).get(), component.get());
    EXPECT_EQ(world().find("Copy", false), nullptr);
    // The copies must not have disturbed the originals either: their set-up and first load still
    // finish on time.
    until(3);
    EXPECT_TRUE(mobile().isInterstitialAvailable());
}

// A settings file far beyond what settings take is not read: the defaults hold, and it is said.
TEST_F(Ads, AnAdSettingsFileBeyondItsSizeLimitIsNotReadAndTheDefaultsHold) {
    std::ofstream(data.path / kAdNetworkSettingsFile) << "fill=0\n";
    // Grows the file to 65537 bytes, one more than 64 KiB. Its first line, fill=0, is a valid
    // setting, so a fill rate of 1.0 afterwards proves that not even the beginning was applied.
    std::filesystem::resize_file(data.path / kAdNetworkSettingsFile, (64u << 10) + 1);
    app->restart();
    EXPECT_EQ(net().settings().fillRate, 1.0);
    EXPECT_TRUE(log().contains("Ad network settings " + (data.path / kAdNetworkSettingsFile).string() +
                                   ": larger than 64 KiB; using the defaults",
                               LogLevel::Error));
}

// The ad settings belong to one game: what a game (or its script) changes stays with it over
// its restart and never reaches another game of the process, which starts from its own.
TEST(AdSettingsPerGame, AChangeStaysWithItsGameOverARestartAndReachesNoOtherGame) {
    // With a data directory for each game, a setting could pass from one to another only through
    // state held by the process. Declared ahead of the games, the directories are destroyed after
    // them.
    TempDir dataA, dataB, dataC;
    AppOptions a;
    a.contentDir = defaultContentDir();
    a.dataDir = dataA.path;
    GameApp first(a);
    std::string error;
    ASSERT_TRUE(changeAdNetworkSettings(first.world(), "fill=0", error)) << error;
    EXPECT_EQ(adNetwork(first.world()).settings().fillRate, 0.0);

    // Copied after the change to the first game, so a change written back into its options would
    // show up here as a fill rate of 0.
    AppOptions b = a;
    b.dataDir = dataB.path;
    GameApp second(b);
    EXPECT_EQ(adNetwork(second.world()).settings().fillRate, 1.0) << "not inherited from the other game";

    first.restart();
    EXPECT_EQ(adNetwork(first.world()).settings().fillRate, 0.0) << "kept over the game's own restart";
    // A fill rate of 2 is refused as a whole: the call returns false and the rate stays 0 instead
    // of being cut down to 1.
    EXPECT_FALSE(changeAdNetworkSettings(first.world(), "fill=2", error));
    EXPECT_EQ(adNetwork(first.world()).settings().fillRate, 0.0) << "a bad change changes nothing";

    AppOptions c = a;
    c.dataDir = dataC.path;
    // Names the latency alone; the fill rate has to keep its default of 1.0.
    c.adSettings = "latency=0.5";
    GameApp third(c);
    EXPECT_EQ(adNetwork(third.world()).settings().latency, 0.5) << "the game's own options (--ads)";
    EXPECT_EQ(adNetwork(third.world()).settings().fillRate, 1.0);
}

}  // namespace
}  // namespace fl::test
