#include <gtest/gtest.h>

#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/MadeLevels.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/dailycrossing.hpp"
#include "game/world/GameCanvas.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

const std::string kPanel = "Main/LevelCanvas/Daily/DailyScreen/Panel/";

struct DailyScreen : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        // Numbered progress the daily crossing must leave as it is.
        world().settings().setInt("maxunlockedlevel", 4);
        world().settings().setInt("lastlevelplayed", 3);
        world().settings().setInt("stars_level2", 1);
        setToday({2027, 1, 2});
    }
    void setToday(DailyDate d) { dailycrossing::todayOverride(world()) = d; }
    dailycrossing& daily() { return *dailycrossing::instance(world()); }
    GameStates state() { return GameManager::GetState(world()); }
    std::string rowText(int row) {
        return comp<Text>(kPanel + "DailyRow" + std::to_string(row) + "/Label").text;
    }
    bool rowShowsStars(int row) {
        return obj(kPanel + "DailyRow" + std::to_string(row) + "/RowStars").activeSelf();
    }
    int rowStars(int row) {
        int n = 0;
        for (int s = 1; s <= 3; ++s)
            if (comp<Image>(kPanel + "DailyRow" + std::to_string(row) + "/RowStars/RowStar" +
                            std::to_string(s))
                    .sprite == "art/ui/star")
                ++n;
        return n;
    }
    // Plays the day's stored solution, with `wasted` pairs of crossings there and back first.
    void win(int wasted = 0) {
        frames(1);
        wait(0.6);
        click("RulesCloseButton");
        auto steps = hint().steps;
        for (int w = 0; w < wasted; ++w) {
            // The first step's rower goes over and comes back alone.
            for (auto& s : steps)
                if (s.character && s.character->object().tag() == "rower") {
                    s.character->MoveCharacter();
                    frames(1);
                    cross();
                    cross();
                    s.character->MoveCharacter();
                    frames(1);
                    break;
                }
        }
        playStoredSolution();
        ASSERT_EQ(state(), GameStates::WinState);
    }
    void expectNumberedProgressUntouched() {
        EXPECT_EQ(world().settings().getInt("maxunlockedlevel"), 4);
        EXPECT_EQ(world().settings().getInt("lastlevelplayed"), 3);
        EXPECT_EQ(StarManager::bestStars(world(), 2), 1);
        for (int n : {1, 3, 4, 5})
            EXPECT_EQ(StarManager::bestStars(world(), n), -1) << "level " << n;
    }
};

// Today from the map to a win, back on the list with its stars; an earlier day kept apart;
// the numbered levels untouched; everything there again after a restart.
TEST_F(DailyScreen, EachDayKeepsItsOwnBestStars) {
    click("DailyButton");
    ASSERT_TRUE(obj("DailyScreen").activeSelf());
    EXPECT_EQ(rowText(1), "Today, Sat 2 January");
    EXPECT_EQ(rowText(3), "Thu 31 December 2026");
    EXPECT_FALSE(rowShowsStars(1)) << "not played yet";

    click(kPanel + "DailyRow1");
    EXPECT_EQ(levelmanager1::instance(world())->levelName, "made/daily/2027-01-02");
    EXPECT_EQ(comp<Text>("Main/GameCanvas/TopBar/LevelTitle").text, "Daily 2 Jan");
    win();
    EXPECT_EQ(MadeLevels::bestStars(world(), "daily_stars_2027-01-02"), 3);
    click("NextButton");
    EXPECT_EQ(state(), GameStates::levelsstate);
    EXPECT_TRUE(obj("DailyScreen").activeInHierarchy()) << "Next returns to the list";
    EXPECT_TRUE(rowShowsStars(1));
    EXPECT_EQ(rowStars(1), 3);

    // Three days ago, with two wasted crossings: two stars there, today's three stay.
    click(kPanel + "DailyRow4");
    EXPECT_EQ(levelmanager1::instance(world())->levelName, "made/daily/2026-12-30");
    win(1);
    int optimum = MadeLevels::optimum(world(), "made/daily/2026-12-30");
    EXPECT_EQ(comp<GameCanvas>("GameCanvas").moves, optimum + 2);
    EXPECT_EQ(MadeLevels::bestStars(world(), "daily_stars_2026-12-30"), 2);
    click("Main/PopupCanvas/WinPopup/Panel/BackButton");
    EXPECT_TRUE(obj("DailyScreen").activeInHierarchy()) << "Back returns to the list";
    EXPECT_EQ(rowStars(4), 2);
    EXPECT_EQ(rowStars(1), 3);
    EXPECT_FALSE(rowShowsStars(2));
    expectNumberedProgressUntouched();

    frames(1);
    app->restart();
    setToday({2027, 1, 2});
    click("DailyButton");
    EXPECT_EQ(rowStars(1), 3);
    EXPECT_EQ(rowStars(4), 2);
    expectNumberedProgressUntouched();
}

// The map's daily button wears a tick once today's crossing is won, and only today's: an
// earlier day's win does not show, the next day starts without it, a restart keeps it.
TEST_F(DailyScreen, TheDailyButtonShowsTodaysWin) {
    Object& badge = obj("Main/LevelCanvas/Daily/DailyButton/DailyWon");
    frames(1);
    EXPECT_FALSE(badge.activeSelf()) << "not played yet";

    click("DailyButton");
    click(kPanel + "DailyRow2");
    win();
    click("NextButton");
    frames(1);
    EXPECT_FALSE(badge.activeSelf()) << "yesterday's win is not today's";

    click(kPanel + "DailyRow1");
    win();
    click("NextButton");
    frames(1);
    EXPECT_TRUE(badge.activeInHierarchy()) << "won today, shown on the map";

    setToday({2027, 1, 3});
    frames(1);
    EXPECT_FALSE(badge.activeSelf()) << "a new day, a new crossing";

    setToday({2027, 1, 2});
    frames(1);
    app->restart();
    setToday({2027, 1, 2});
    frames(1);
    EXPECT_TRUE(obj("Main/LevelCanvas/Daily/DailyButton/DailyWon").activeSelf());
}

// A clock set back or forward shows other days as today and never loses a day's stars.
TEST_F(DailyScreen, AClockSetBackOrForwardKeepsTheStars) {
    world().settings().setInt("daily_stars_2027-01-02", 3);
    click("DailyButton");
    EXPECT_EQ(rowStars(1), 3);
    click("DailyClose");
    EXPECT_FALSE(obj("DailyScreen").activeSelf());

    setToday({2026, 12, 20});
    click("DailyButton");
    EXPECT_EQ(rowText(1), "Today, Sun 20 December");
    for (int r = 1; r <= 7; ++r) EXPECT_FALSE(rowShowsStars(r)) << r;
    EXPECT_EQ(MadeLevels::bestStars(world(), "daily_stars_2027-01-02"), 3)
        << "a later day's stars are kept";

    // Far back: the first daily crossing is today and the only day.
    setToday({1990, 6, 1});
    daily().Open();
    EXPECT_EQ(rowText(1), "Today, Wed 1 January");
    EXPECT_EQ(isoDate(daily().dayOfRow(0)), "2025-01-01");
    EXPECT_FALSE(obj(kPanel + "DailyRow2").activeSelf());
    EXPECT_FALSE(comp<Button>(kPanel + "DailyOlder").interactable);
    daily().Older();
    EXPECT_EQ(daily().page(), 0);
    click(kPanel + "DailyRow1");
    EXPECT_EQ(levelmanager1::instance(world())->levelName, "made/daily/2025-01-01");
    click("Main/GameCanvas/TopBar/BackButton");

    // Far forward: a day the calendar still knows, playable.
    setToday({12000, 1, 1});
    daily().Open();
    EXPECT_EQ(rowText(1), "Today, Fri 31 December");
    EXPECT_EQ(isoDate(daily().dayOfRow(0)), "9999-12-31");
    EXPECT_TRUE(daily().PlayDay(daily().dayOfRow(0)));
    levelmanager1::instance(world())->backbutton();

    // Right again: the stars are where they were.
    setToday({2027, 1, 2});
    daily().Open();
    EXPECT_EQ(rowStars(1), 3);
    expectNumberedProgressUntouched();
}

// Earlier goes back a week at a time and Later forward, never past today.
TEST_F(DailyScreen, EarlierDaysArePagedAWeekAtATime) {
    click("DailyButton");
    EXPECT_FALSE(comp<Button>(kPanel + "DailyNewer").interactable);
    click(kPanel + "DailyOlder");
    EXPECT_EQ(rowText(1), "Sat 26 December 2026");
    for (int i = 0; i < 10; ++i) click(kPanel + "DailyOlder");
    EXPECT_EQ(daily().page(), 11);
    EXPECT_EQ(isoDate(daily().dayOfRow(0)), "2026-10-17");
    click(kPanel + "DailyRow7");
    EXPECT_EQ(levelmanager1::instance(world())->levelName, "made/daily/2026-10-11");
    click("Main/GameCanvas/TopBar/BackButton");
    EXPECT_EQ(daily().page(), 11) << "back where the player was";
    for (int i = 0; i < 20; ++i) daily().Newer();
    EXPECT_EQ(daily().page(), 0);
    EXPECT_EQ(rowText(1), "Today, Sat 2 January");
}

}  // namespace
}  // namespace fl::test
