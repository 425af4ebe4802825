#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/boatmovement.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/popups/settingscript.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Map : GameFixture {
    // Starts the game with this progress on record.
    void progress(int maxUnlocked, int lastPlayed) {
        world().settings().setInt("maxunlockedlevel", maxUnlocked);
        world().settings().setInt("lastlevelplayed", lastPlayed);
        frames(1);
        boot();
    }
    boatmovement& marker() { return comp<boatmovement>("MapMarker"); }
    Vec3 button(int level) { return obj("LevelButton" + std::to_string(level)).position(); }
    // The number of levels of the list: the last level's button.
    int last() {
        return static_cast<int>(levelmanager1::instance(world())->levelData->lsLevel.size());
    }
    // The button the marker stands on, or 0.
    int standingOn() {
        Vec3 p = obj("MapMarker").position();
        for (int n = 1; n <= last(); ++n)
            if (std::hypot(p.x - button(n).x, p.y - button(n).y) < 0.01) return n;
        return 0;
    }
    struct Stop {
        int level;
        double at;  // seconds after the start of the travel
    };
    // Plays `seconds` of frames and records each button the marker reaches, with the time.
    std::vector<Stop> record(double seconds) {
        std::vector<Stop> stops;
        double t0 = world().time();
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            frames(1);
            int n = standingOn();
            if (n != 0 && (stops.empty() || stops.back().level != n))
                stops.push_back({n, world().time() - t0});
        }
        return stops;
    }
    int sent(const std::string& event) {
        int n = 0;
        for (auto& e : Analytics_Controller::sent(world()))
            if (e.name == event) ++n;
        return n;
    }
    bool scrolling() { return comp<ScrollView>("Map").enabled(); }
    ScrollView& map() { return comp<ScrollView>("Map"); }

    // A finger on the button presses that button at its centre and near each of its edges:
    // the button is wholly in view, under neither the title bar nor a corner button.
    bool wholeAndPickable(int level) {
        SceneLayout l = SceneLayout::build(world());
        Object* b = &obj("LevelButton" + std::to_string(level));
        const UIElement* e = l.element(b);
        if (!e) return false;
        ScreenRect r = e->rect;
        for (auto [fx, fy] : {std::pair{0.5f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.9f}, {0.1f, 0.5f}, {0.9f, 0.5f}}) {
            Hit h = hitTest(l, {r.x + fx * r.w, r.y + fy * r.h});
            if (h.object != b) return false;
        }
        return true;
    }
};

// Every button can be brought into view by dragging the map, and then picked; dragging
// never moves the map past its content.
TEST_F(Map, EveryLevelButtonCanBeScrolledToAndPicked) {
    const int top = last();
    progress(top, 1);
    SceneLayout l = SceneLayout::build(world());
    float most = maxScroll(l, obj("Map"));
    ASSERT_GT(most, 0);
    std::set<int> seen;
    PointerInput finger;
    // From the bottom of the map to its top, a drag of 300 px at a time.
    const int drags = 40 + 2 * top;
    for (int drag = 0; drag < drags && (static_cast<int>(seen.size()) < top || map().scroll > 0);
         ++drag) {
        for (int n = 1; n <= top; ++n)
            if (!seen.count(n) && wholeAndPickable(n)) seen.insert(n);
        finger.press(world(), {540, 500});
        finger.move(world(), {540, 650});
        finger.move(world(), {540, 800});
        finger.release(world(), {540, 800});
        frames(1);
        EXPECT_GE(map().scroll, 0);
        EXPECT_LE(map().scroll, most);
    }
    for (int n = 1; n <= top; ++n)
        EXPECT_TRUE(seen.count(n)) << "level " << n << " never came into view";
    EXPECT_EQ(map().scroll, 0) << "the drags end at the top of the map";
    // Picking what a finger reaches, high up the map.
    ASSERT_TRUE(wholeAndPickable(top));
    Vec2 p;
    ASSERT_TRUE(
        screenPosition(SceneLayout::build(world()), obj("LevelButton" + std::to_string(top)), p));
    finger.press(world(), p);
    finger.release(world(), p);
    frames(1);
    EXPECT_TRUE(marker().travelling());
}

// The map's own controls (settings, inventory, the daily and editor buttons) stand beside the
// scrolling map, not over it: wherever it is scrolled they hide no level button, chapter sign
// or river, and a finger meant for a level button never meets them.
TEST_F(Map, TheMapsControlsCoverNoPartOfTheScrollingMap) {
    progress(last(), 1);
    SceneLayout l = SceneLayout::build(world());
    const UIElement* map = l.element(&obj("Map"));
    ASSERT_TRUE(map);
    const ScreenRect view = map->rect.intersect(map->clip);
    auto under = [](const Object* o, const Object* root) {
        for (; o; o = o->parent())
            if (o == root) return true;
        return false;
    };
    const Object* canvas = &obj("LevelCanvas");
    std::set<std::string> checked;
    for (const UIElement& e : l.ui) {
        auto* b = e.object->getComponent<Button>();
        if (!b || !b->enabled() || !under(e.object, canvas) || under(e.object, map->object))
            continue;
        checked.insert(e.object->name());
        EXPECT_TRUE(e.rect.intersect(view).empty()) << e.object->name() << " at " << e.rect.x << ","
                                                    << e.rect.y << " lies over the map's view";
    }
    for (const char* control :
         {"SettingsButton", "InventoryButton", "DailyButton", "MakeCrossingButton"})
        EXPECT_TRUE(checked.count(control)) << control << " is not on the map screen";
}

TEST_F(Map, TheMapOpensAtTheLevelPlayedLast) {
    EXPECT_TRUE(wholeAndPickable(1)) << "first start: level 1 whole on the first screen";
    for (int last : {12, 17, 25, 2}) {
        SCOPED_TRACE(last);
        progress(25, last);
        EXPECT_TRUE(wholeAndPickable(last));
    }
    // Back from a level: the map shows the level just played, wherever it was scrolled before.
    progress(25, 3);
    map().scroll = 0;
    levelmanager1::instance(world())->LevelLoader(20);
    frames(2);
    levelmanager1::instance(world())->backbutton();
    frames(2);
    EXPECT_TRUE(wholeAndPickable(20));
    // A popup over the map keeps where the player scrolled it.
    map().scroll = 900;
    comp<settingscript>("Managers").Onsettingclick();
    frames(1);
    comp<settingscript>("Managers").Onsettingclose();
    frames(1);
    EXPECT_EQ(map().scroll, 900);
}

TEST_F(Map, TheMarkerVisitsEveryButtonOnTheWayInOneSecond) {
    struct Case {
        int from, to;
        std::vector<Stop> stops;
    };
    const double third = 1.0 / 3.0;
    for (const Case& c :
         {Case{3, 5, {{4, 0.5}, {5, 1.0}}}, Case{5, 2, {{4, third}, {3, 2 * third}, {2, 1.0}}},
          Case{1,
               8,
               {{2, 1 / 7.0},
                {3, 2 / 7.0},
                {4, 3 / 7.0},
                {5, 4 / 7.0},
                {6, 5 / 7.0},
                {7, 6 / 7.0},
                {8, 1.0}}},
          Case{4, 4, {}}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        progress(8, c.from);
        EXPECT_EQ(standingOn(), c.from) << "the marker starts on the last played level";
        levelmanager1::instance(world())->levelno = c.to;
        log().clear();
        marker().boatmovementatstarttime();
        std::string arrived = "leveltobeplayed:" + std::to_string(c.to);
        if (c.stops.empty()) {
            EXPECT_TRUE(log().contains(arrived)) << "no distance: the level loads at once";
            EXPECT_EQ(standingOn(), c.from);
        } else {
            EXPECT_FALSE(scrolling()) << "no scrolling while the marker travels";
            auto stops = record(1.0);
            ASSERT_EQ(stops.size(), c.stops.size());
            for (std::size_t i = 0; i < stops.size(); ++i) {
                EXPECT_EQ(stops[i].level, c.stops[i].level);
                EXPECT_NEAR(stops[i].at, c.stops[i].at, 1.5 / 60) << "hop " << i;
            }
            EXPECT_TRUE(log().contains(arrived));
        }
        EXPECT_EQ(world().settings().getInt("lastlevelplayed"), c.to);
        EXPECT_EQ(levelmanager1::instance(world())->levelno, c.to);
        EXPECT_EQ(GameManager::GetState(world()), GameStates::playstate)
            << "the routine alone does not open the rules";
        EXPECT_TRUE(scrolling());
        EXPECT_FALSE(marker().travelling());
    }
}

TEST_F(Map, APickedLevelStartsAfterTheTravelWithItsRulesAndReport) {
    progress(8, 3);
    obj("Star1").setActive(true);
    click("LevelButton8");
    EXPECT_TRUE(marker().travelling());
    click("LevelButton2");  // a second pick during the trip is ignored
    auto stops = record(0.9);
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().level, 7);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::levelsstate);
    EXPECT_FALSE(obj("Rulespopup").activeSelf());
    EXPECT_EQ(sent("level_start"), 0) << "the report belongs to the start, after the travel";

    frames(6);
    EXPECT_EQ(standingOn(), 8);
    auto& lm = *levelmanager1::instance(world());
    ASSERT_TRUE(lm.thisLevel);
    EXPECT_EQ(lm.levelName, "levels/Level8");
    EXPECT_EQ(GameManager::GetState(world()), GameStates::RuleState);
    EXPECT_TRUE(obj("Rulespopup").activeInHierarchy());
    EXPECT_TRUE(obj("GameCanvas").activeInHierarchy());
    EXPECT_FALSE(obj("Star1").activeSelf());
    ASSERT_EQ(sent("level_start"), 1);
    EXPECT_EQ(Analytics_Controller::lastParam(world(), "level_start", "level"), "8");
    EXPECT_FALSE(comp<Text>("RulesText").text.empty());
}

TEST_F(Map, LockedLevelsCannotBePicked) {
    progress(2, 1);
    EXPECT_TRUE(comp<Button>("LevelButton2").interactable);
    EXPECT_FALSE(comp<Button>("LevelButton3").interactable);
    comp<Button>("LevelButton3").click();
    frames(90);
    EXPECT_FALSE(marker().travelling());
    EXPECT_EQ(GameManager::GetState(world()), GameStates::levelsstate);
    EXPECT_EQ(standingOn(), 1);
    EXPECT_FALSE(levelmanager1::instance(world())->thisLevel);
}

// Stored progress can be edited or damaged by hand; the map reads it within its own levels.
TEST_F(Map, StoredProgressOutsideTheLevelListIsReadWithinIt) {
    const int last = static_cast<int>(levelmanager1::instance(world())->levelData->lsLevel.size());
    struct Case {
        const char* maxUnlocked;
        const char* lastPlayed;
        int unlocked;   // buttons 1..unlocked can be picked
        int standing;   // the marker's button
    };
    for (const Case& c : {Case{"-5", "1", 1, 1}, Case{"9223372036854775808", "1", 1, 1},
                          Case{"4294967299", "1", 1, 1}, Case{"1000", "1000", last, last},
                          Case{"3", "-2147483648", 3, 1}, Case{"3", "-1000000", 3, 1},
                          Case{"3", "0", 3, 1}}) {
        SCOPED_TRACE(std::string(c.maxUnlocked) + " / " + c.lastPlayed);
        app.reset();
        std::ofstream(data.path / "settings.json", std::ios::trunc)
            << "{\"maxunlockedlevel\": " << c.maxUnlocked << ", \"lastlevelplayed\": " << c.lastPlayed << "}";
        boot();
        frames(1);
        for (int n = 1; n <= last; ++n)
            EXPECT_EQ(comp<Button>("LevelButton" + std::to_string(n)).interactable, n <= c.unlocked) << n;
        EXPECT_EQ(standingOn(), c.standing);
        // The trip to level 1 takes its one second, whatever was stored.
        click("LevelButton1");
        frames(61);
        EXPECT_FALSE(marker().travelling());
        EXPECT_EQ(levelmanager1::instance(world())->levelName, "levels/Level1");
        EXPECT_GE(world().settings().getInt("maxunlockedlevel"), 1);
        EXPECT_LE(world().settings().getInt("maxunlockedlevel"), last);
    }
}

// Opening the settings mid-trip hides the map and stops the trip: the map must work again.
TEST_F(Map, AnInterruptedTravelLeavesTheMapUsable) {
    progress(3, 1);
    click("LevelButton3");
    frames(10);
    comp<settingscript>("Managers").Onsettingclick();
    frames(1);
    EXPECT_FALSE(marker().travelling());
    EXPECT_TRUE(scrolling());
    comp<settingscript>("Managers").Onsettingclose();
    frames(60);
    EXPECT_FALSE(levelmanager1::instance(world())->thisLevel) << "the stopped trip loads nothing";
    click("LevelButton3");
    frames(61);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::RuleState);
    EXPECT_EQ(levelmanager1::instance(world())->levelName, "levels/Level3");
}

}  // namespace
}  // namespace fl::test
