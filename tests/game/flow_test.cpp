/*
 * Drives the booted game headless through its screen states and level loads, then checks what a
 * player or the stored data would show: active canvases and popups, saved progress, log lines,
 * sounds and analytics events. Each test gets a fresh app over its own temporary data directory,
 * and the two tests that boot again keep that directory, so settings carry over between their
 * runs. State changes are checked straight after the call, while level loads are mostly followed
 * by one stepped frame before the result is read. Log checks that must ignore earlier lines pass a
 * start index taken beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/MobileAdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/GameCanvas.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Flow : GameFixture {
    // True only if the object and all its parents are active. The lookup also finds inactive
    // objects, so a hidden popup gives false while a misspelt name throws.
    bool on(const std::string& name) { return obj(name).activeInHierarchy(); }
    int sent(const std::string& event) {
        int n = 0;
        for (auto& e : Analytics_Controller::sent(world()))
            if (e.name == event) ++n;
        return n;
    }
};

// The fixture's own promise: a misspelt name fails the one test that uses it.
TEST_F(Flow, AFixtureLookupOfAMisspeltNameThrowsInsteadOfCrashing) {
    EXPECT_THROW(obj("Boatmna"), std::runtime_error);
    // Here the object exists but carries no such component, which is a separate lookup failure
    // from a missing object.
    EXPECT_THROW(comp<movboat>("WinPopup"), std::runtime_error);
    EXPECT_THROW(level(), std::runtime_error) << "no level is on screen yet";
    levelmanager1::instance(world())->LevelLoader(1);
    frames(1);
    EXPECT_NO_THROW(boat());
}

TEST_F(Flow, StartsOnTheMapWithEveryPopupHiddenAndNoBanner) {
    EXPECT_EQ(GameManager::GetState(world()), GameStates::levelsstate);
    EXPECT_TRUE(on("LevelCanvas"));
    EXPECT_FALSE(on("GameCanvas"));
    // Checked by name one at a time, so a failure message tells which popup was left open.
    for (auto p : {"WinPopup", "LosePopup", "Rulespopup", "Settingpopup", "InventoryPopup", "LanguagePopup", "DemoPopup"})
        EXPECT_FALSE(on(p)) << p;
    EXPECT_TRUE(log().contains("Hide Banner Call"));
    EXPECT_EQ(world().targetFrameRate(), 60);
}

// Each state shows its screen; popups and canvases are separate layers.
TEST_F(Flow, EntryActionsShowTheStatesScreen) {
    struct Case {
        GameStates state;
        const char* shown;  // popup or canvas that must be visible afterwards
    };
    auto& gm = *GameManager::instance(world());
    // Start-up has already written to the log, so later checks look only at lines from this index
    // on.
    std::size_t from = log().size();
    gm.SetState(GameStates::playstate);
    EXPECT_TRUE(on("GameCanvas"));
    EXPECT_FALSE(on("LevelCanvas"));
    EXPECT_TRUE(log().contains("show banner ad manaegr", from));
    // WinState comes last on purpose: the pause check after the loop relies on WinPopup still
    // being the visible one.
    for (Case c : {Case{GameStates::RuleState, "Rulespopup"}, Case{GameStates::FailedState, "LosePopup"},
                   Case{GameStates::SettingState, "Settingpopup"}, Case{GameStates::InventoryState, "InventoryPopup"},
                   Case{GameStates::LanguageState, "LanguagePopup"}, Case{GameStates::DemoState, "DemoPopup"},
                   Case{GameStates::WinState, "WinPopup"}}) {
        gm.SetState(c.state);
        EXPECT_EQ(GameManager::GetState(world()), c.state);
        // Compares all seven popups with the expected one, so it also proves that the popup of the
        // previous case was hidden.
        for (auto p : {"WinPopup", "LosePopup", "Rulespopup", "Settingpopup", "InventoryPopup", "LanguagePopup", "DemoPopup"})
            EXPECT_EQ(on(p), std::string(p) == c.shown) << toString(c.state) << " " << p;
        EXPECT_TRUE(on("GameCanvas")) << "a popup leaves the in-level screen behind it";
    }
    // Pause and hint states change only the stored state.
    gm.SetState(GameStates::PauseState);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::PauseState);
    EXPECT_TRUE(on("WinPopup"));
    // Hides the popup directly and leaves the stored state alone, so screen and state can differ.
    gm.Ondisablecanvas("WinPopup");
    EXPECT_FALSE(on("WinPopup"));
    EXPECT_EQ(GameManager::GetState(world()), GameStates::PauseState);
    from = log().size();
    gm.SetState(GameStates::levelsstate);
    // Entering the state a second time must leave the map visible just as the first entry did.
    gm.SetState(GameStates::levelsstate);
    EXPECT_TRUE(on("LevelCanvas"));
    EXPECT_TRUE(log().contains("Hide Banner Call", from));
    // Names are compared exactly: one that matches nothing hides every canvas.
    gm.LoadCanvas("levelcanvas");
    EXPECT_FALSE(on("LevelCanvas"));
    EXPECT_FALSE(on("GameCanvas"));
}

TEST_F(Flow, WinStateSendsTheLevelUpReportAndShowsAnInterstitialOnlyFromLevelTwo) {
    auto& gm = *GameManager::instance(world());
    std::size_t from = log().size();
    MobileAdManager::lastAdsTime(world()) = -1000;  // long past the spacing
    // Sets the number without loading a level, so the win entry is tested alone. With the ad
    // spacing already satisfied, level 1 is the only reason left for no ad.
    levelmanager1::instance(world())->levelno = 1;
    GameCanvas::instance(world())->moves = 4;
    gm.SetState(GameStates::WinState);
    EXPECT_FALSE(log().contains("adsAllowed True", from));
    ASSERT_EQ(sent("level_up"), 1);
    EXPECT_EQ(Analytics_Controller::lastParam(world(), "level_Completed", "moves_Used"), "4");
    levelmanager1::instance(world())->levelno = 2;
    // Makes the time since the last ad zero, so level 2 now qualifies but the spacing blocks it.
    MobileAdManager::lastAdsTime(world()) = static_cast<float>(world().unscaledTime());
    gm.SetState(GameStates::WinState);
    EXPECT_FALSE(log().contains("adsAllowed True", from)) << "too soon after the last one";
    MobileAdManager::lastAdsTime(world()) = -1000;
    gm.SetState(GameStates::WinState);
    // The start index was never moved, and the line was absent after the first two wins, so it
    // must come from this third one.
    EXPECT_TRUE(log().contains("adsAllowed True", from));
    // Three entries give three reports, whether or not an ad was shown.
    EXPECT_EQ(sent("level_up"), 3);
}

TEST_F(Flow, LoadingReplacesTheLevelAndRecordsProgress) {
    auto& lm = *levelmanager1::instance(world());
    // The second argument is the fallback for a missing key, so a new player counts as having
    // level 1 unlocked.
    EXPECT_EQ(world().settings().getInt("maxunlockedlevel", 1), 1);
    lm.LevelLoader(12);
    frames(1);
    // A Ref turns false once its object is destroyed, which lets the test check the old level
    // later without a dangling pointer.
    Ref<Object> first = lm.thisLevel;
    ASSERT_TRUE(first);
    EXPECT_EQ(lm.levelName, "levels/Level12");
    EXPECT_EQ(comp<Text>("LevelTitle").text, "Level 12");
    EXPECT_TRUE(log().contains("levels/Level12"));
    EXPECT_EQ(GameManager::GetState(world()), GameStates::RuleState);
    EXPECT_EQ(sent("level_start"), 1);
    lm.instantiatethislevel(2);
    frames(1);
    EXPECT_FALSE(first) << "the previous level object is destroyed";
    // Level 12 was loaded first, so loading 2 keeps the maximum at 12, while the last played level
    // does follow down to 2.
    EXPECT_EQ(world().settings().getInt("maxunlockedlevel"), 12) << "progress only grows";
    EXPECT_EQ(world().settings().getInt("lastlevelplayed"), 2);
    GameCanvas::instance(world())->moves = 7;
    lm.OnReplay();
    frames(1);
    EXPECT_EQ(GameCanvas::instance(world())->moves, 0);
    EXPECT_EQ(lm.levelno, 2);
    // The direct instantiation and the replay together add just one start event to the first
    // load's.
    EXPECT_EQ(sent("level_start"), 2);
    lm.backbutton();
    frames(1);
    EXPECT_FALSE(lm.thisLevel);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::levelsstate);
}

// Hears the next button's event and notes what was loaded by then.
struct NextListener : Component {
    int heard = 0;
    int levelno = 0;
    // Kept only to compare identity with other level pointers; it is never dereferenced.
    Object* level = nullptr;
    // Subscribes when the component starts, so a frame has to run after it is added and before the
    // event is raised.
    void start() override { levelmanager1::Onnextclick.add(this, &NextListener::onNext); }
    void onNext() {
        ++heard;
        levelno = levelmanager1::instance(world())->levelno;
        level = levelmanager1::instance(world())->thisLevel.get();
    }
};

TEST_F(Flow, NextLoadsTheFollowingLevelThenRaisesItsEvent) {
    auto& lm = *levelmanager1::instance(world());
    lm.LevelLoader(2);
    frames(1);
    Ref<Object> before = lm.thisLevel;
    auto* listener = world().createObject("NextListener").addComponent<NextListener>();
    frames(1);
    Object* row = world().find("RowButton", false);
    ASSERT_NE(row, nullptr);
    // Forced on first, so that finding it inactive later shows OnNext turned it off.
    row->setActive(true);
    int clicks = audio().count("buttonclick");
    lm.OnNext();
    // No frame runs after OnNext, so the load, the event and the click sound all happen inside
    // that call.
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(listener->levelno, 3);
    EXPECT_NE(listener->level, before.get()) << "raised once the following level is loaded";
    EXPECT_EQ(listener->level, lm.thisLevel.get());
    EXPECT_EQ(audio().count("buttonclick"), clicks + 1);
    EXPECT_FALSE(row->activeSelf());
    EXPECT_GE(world().settings().getInt("maxunlockedlevel"), 3);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::RuleState);
}

TEST_F(Flow, ProgressIsReadAtStartAndSurvivesARestart) {
    world().settings().setInt("maxunlockedlevel", 5);
    frames(1);
    // Destroys the old app and builds a new one on the same data directory; references into the
    // old world are invalid from here.
    boot();
    levelmanager1::instance(world())->LevelLoader(3);
    frames(1);
    // Loading 3 under a stored maximum of 5 must not lower it.
    EXPECT_EQ(world().settings().getInt("maxunlockedlevel"), 5);
    EXPECT_EQ(world().settings().getInt("lastlevelplayed"), 3);
    EXPECT_TRUE(comp<Button>("LevelButton5").interactable);
}

TEST_F(Flow, UnlockedLevelButtonsBecomeClickable) {
    auto interactable = [&](int n) {
        return comp<Button>("LevelButton" + std::to_string(n)).interactable;
    };
    EXPECT_TRUE(interactable(1));
    EXPECT_FALSE(interactable(2));
    levelmanager1::instance(world())->LevelLoader(4);
    frames(1);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(interactable(n)) << n;
    // Loading level 4 unlocks up to 4 itself; level 5 needs a win.
    EXPECT_FALSE(interactable(5));
}

TEST_F(Flow, NextAfterTheLastLevelShowsTheMapWithTheCompletionMessage) {
    auto& lm = *levelmanager1::instance(world());
    // Shortens the list so that level 3 is the last one and Next has nowhere to go.
    comp<DataLevels>("LevelList").lsLevel.resize(3);
    int last = 3;
    lm.LevelLoader(last);
    frames(1);
    // Without a level present here, the later check that it is gone would prove nothing.
    ASSERT_TRUE(lm.thisLevel);
    lm.OnNext();
    frames(1);
    EXPECT_FALSE(lm.thisLevel) << "no stale level object";
    EXPECT_EQ(GameManager::GetState(world()), GameStates::levelsstate);
    EXPECT_TRUE(on("LevelCanvas"));
    EXPECT_TRUE(on("AllLevelsComplete"));
    lm.LevelLoader(1);
    frames(1);
    EXPECT_FALSE(on("AllLevelsComplete"));
}

// The unlock is kept when the win is entered, not when Next loads the next level; it only
// ever grows and stays within the level list.
TEST_F(Flow, EnteringTheWonStateUnlocksTheNextLevelWithinTheList) {
    struct Case {
        int won;
        int storedBefore;
        int storedAfter;
    };
    // Copied as a number because the list it is read from is destroyed by the reboots in the loop.
    const int last = static_cast<int>(comp<DataLevels>("LevelList").lsLevel.size());
    // The expected value is the larger of the stored one and the won level plus one, capped at the
    // last level. Winning 1 with 1 stored gives 2; winning 2 with 6 stored stays at 6; winning the
    // last level would give one more than the list holds, so it stays at last.
    for (Case c : {Case{1, 1, 2}, Case{3, 3, 4}, Case{2, 6, 6}, Case{last - 1, last - 1, last},
                   Case{last, last, last}}) {
        // Written before the reboot so that the new app starts from this progress, whatever the
        // previous case left behind.
        world().settings().setInt("maxunlockedlevel", c.storedBefore);
        boot();
        // Fetched again in each round, since the reboot replaced the world that owned the previous
        // manager.
        auto& lm = *levelmanager1::instance(world());
        lm.LevelLoader(c.won);
        frames(1);
        GameManager::instance(world())->SetState(GameStates::WinState);
        EXPECT_EQ(world().settings().getInt("maxunlockedlevel"), c.storedAfter)
            << "won level " << c.won;
        // Checks the button of the level just unlocked, such as 3 after winning 2; after the last
        // level it is that level's own button.
        EXPECT_TRUE(
            comp<Button>("LevelButton" + std::to_string(std::min(c.won + 1, last))).interactable)
            << "won level " << c.won;
        // Back from the win popup keeps it.
        lm.backbutton();
        frames(1);
        EXPECT_EQ(world().settings().getInt("maxunlockedlevel"), c.storedAfter)
            << "won level " << c.won;
    }
}

}  // namespace
}  // namespace fl::test
