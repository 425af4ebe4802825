// The map marker stands beside the level played last: it covers no level button and no
// button's stars, at every level of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/store/settings.hpp"
#include "engine/ui/layout.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct MapMarker : GameFixture {};

TEST_F(MapMarker, StandsBesideTheLevelPlayedLastCoveringNoButton) {
    for (int level = 1; level <= 25; ++level) {
        SCOPED_TRACE("last played " + std::to_string(level));
        world().settings().setInt("maxunlockedlevel", 25);
        world().settings().setInt("lastlevelplayed", level);
        // Won levels show their stars under the button: the marker must leave them clear too.
        for (int n = 1; n <= 25; ++n)
            world().settings().setInt("stars_level" + std::to_string(n), 2);
        frames(1);
        boot();
        frames(3);
        SceneLayout layout = SceneLayout::build(world());
        auto rectOf = [&](Object& o) {
            const UIElement* e = layout.element(&o);
            EXPECT_NE(e, nullptr) << o.name();
            return e ? e->rect : ScreenRect{};
        };
        Object* picture = obj("MapMarker").find("Boat");
        ASSERT_NE(picture, nullptr);
        // The sail and hull leave about ten pixels of the picture's box clear.
        ScreenRect marker = rectOf(*picture);
        ScreenRect drawn{marker.x + 10, marker.y + 10, marker.w - 20, marker.h - 20};
        EXPECT_GE(marker.x, 0);
        EXPECT_LE(marker.x + marker.w, kScreenWidth);
        for (int n = 1; n <= 25; ++n) {
            Object& button = obj("LevelButton" + std::to_string(n));
            EXPECT_TRUE(drawn.intersect(rectOf(button)).empty()) << "covers level button " << n;
            Object* stars = button.find("MapStars");
            ASSERT_NE(stars, nullptr);
            EXPECT_TRUE(drawn.intersect(rectOf(*stars)).empty())
                << "covers the stars of level " << n;
        }
        Vec2 m = marker.centre(), b = rectOf(obj("LevelButton" + std::to_string(level))).centre();
        EXPECT_LT(std::hypot(m.x - b.x, m.y - b.y), 200.0f) << "beside the level played last";
    }
}

// After the last level the map shows its completion card where it hides no button, no stars
// and not the marker, in both languages (the Hindi text is longer).
TEST_F(MapMarker, TheCompletionCardCoversNothingOfTheMap) {
    for (const char* language : {"English", "Hindi"}) {
        SCOPED_TRACE(language);
        const int last =
            static_cast<int>(levelmanager1::instance(world())->levelData->lsLevel.size());
        world().settings().setInt("maxunlockedlevel", last);
        world().settings().setInt("lastlevelplayed", last);
        world().settings().setString("language", language);
        for (int n = 1; n <= last; ++n)
            world().settings().setInt("stars_level" + std::to_string(n), 3);
        frames(1);
        boot();
        frames(1);
        auto& lm = *levelmanager1::instance(world());
        lm.LevelLoader(last);
        frames(1);
        lm.OnNext();
        wait(1.5);
        frames(2);
        Object& card = obj("AllLevelsComplete");
        ASSERT_TRUE(card.activeInHierarchy());
        SceneLayout layout = SceneLayout::build(world());
        auto rectOf = [&](Object& o) {
            const UIElement* e = layout.element(&o);
            EXPECT_NE(e, nullptr) << o.name();
            return e ? e->rect : ScreenRect{};
        };
        ScreenRect c = rectOf(card);
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x + c.w, kScreenWidth);
        for (int n = 1; n <= last; ++n) {
            Object& button = obj("LevelButton" + std::to_string(n));
            EXPECT_TRUE(c.intersect(rectOf(button)).empty()) << "covers level button " << n;
            EXPECT_TRUE(c.intersect(rectOf(*button.find("MapStars"))).empty())
                << "covers the stars of level " << n;
        }
        EXPECT_TRUE(c.intersect(rectOf(*obj("MapMarker").find("Boat"))).empty())
            << "covers the marker";
    }
}

}  // namespace
}  // namespace fl::test
