// The house ads as the player meets them: the banner strip below a scene made smaller to fit
// above it, and full-screen ads that take every press until their close button is pressed.
#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "game/ads/AdManager.hpp"
#include "game/flow/GameManager.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

struct AdScreens : ::testing::Test {
    TempDir data;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<OffscreenRenderer> renderer;
    PointerInput pointer;

    void SetUp() override {
        AppOptions opt;
        opt.contentDir = bundledContent();
        opt.dataDir = data.path;
        app = std::make_unique<GameApp>(opt);
        ASSERT_EQ(app->loadError(), "");
        renderer = std::make_unique<OffscreenRenderer>(std::vector<std::filesystem::path>{bundledContent()});
        ASSERT_TRUE(renderer->ok()) << renderer->error();
    }
    World& world() { return app->world(); }
    void play(const std::string& script) {
        ScriptRunner runner(*app);
        std::string err;
        ASSERT_EQ(runner.runText(script, "ads", err), 0) << err;
    }
    // Where the player sees a named control now.
    Vec2 onScreen(const std::string& name) {
        Object* o = world().find(name);
        EXPECT_NE(o, nullptr) << name;
        Vec2 p{};
        if (o) {
            EXPECT_TRUE(screenPosition(SceneLayout::build(world()), *o, p)) << name;
        }
        return sceneViewport(currentAdScreen(world())).toScreen(p);
    }
    void pressAt(Vec2 p) {
        pointer.press(world(), p);
        pointer.release(world(), p);
        world().step();
        world().step();
    }
};

TEST_F(AdScreens, TheBannerTakesTheBottomStripAndTheLevelFitsAboveIt) {
    play("wait 3\nlevel 2\nclick RulesCloseButton\nwait 0.6\ntap Boatman\nwait 0.3\nexpect ad banner\n");
    AdScreen ads = currentAdScreen(world());
    ScreenRect banner = bannerRect(ads);
    EXPECT_FLOAT_EQ(banner.y + banner.h, kScreenHeight);
    EXPECT_FLOAT_EQ(banner.w, kScreenWidth);
    SceneViewport view = sceneViewport(ads);
    ASSERT_FALSE(view.identity());

    // Nothing of the level and none of its buttons lies under the banner.
    SceneLayout layout = SceneLayout::build(world());
    int checked = 0;
    for (auto& e : layout.ui) {
        ScreenRect r = view.toScreen(e.clip.intersect(e.rect));
        if (r.empty()) continue;
        EXPECT_LE(r.y + r.h, banner.y + 0.5f) << e.object->name();
        ++checked;
    }
    for (auto& item : layout.world) {
        if (!item.sprite) continue;
        ScreenRect r = view.toScreen(SceneLayout::spriteRect(*item.sprite).intersect(kFullScreen));
        EXPECT_LE(r.y + r.h, banner.y + 0.5f) << item.object->name();
        ++checked;
    }
    EXPECT_GT(checked, 10);
    ASSERT_TRUE(world().find("RowButton")) << "a rower aboard shows the row button";

    // What is drawn there is the banner, not the river: it goes with ad-free mode, and the
    // level takes the whole screen again.
    Picture with = Picture::of(renderer->render(world()));
    AdManager::Instance(world())->SetAdFree();
    EXPECT_TRUE(sceneViewport(currentAdScreen(world())).identity());
    Picture without = Picture::of(renderer->render(world()));
    EXPECT_GT(without.differs(with, banner), 0.3f);
}

TEST_F(AdScreens, PressesReachTheSceneWhereItIsDrawnAndTheBannerWhereItIs) {
    play("wait 3\nlevel 2\nclick RulesCloseButton\nwait 0.6\ntap Boatman\nwait 0.3\nexpect ad banner\n");
    Vec2 row = onScreen("RowButton");
    std::size_t from = app->log().size();
    pressAt({kScreenWidth / 2, kScreenHeight - 40});
    EXPECT_TRUE(app->log().contains("Banner view was clicked.", from));
    pressAt(row);
    EXPECT_TRUE(app->log().contains("MoveBoat", from)) << "the row button, where it is drawn, rows";
}

TEST_F(AdScreens, AFullScreenAdTakesEveryPressUntilItsCloseButton) {
    play("level 2\nclick RulesCloseButton\nwait 0.6\nclick HintButton\nwait 1\nexpect ad rewarded\n");
    Picture ad = Picture::of(renderer->render(world()));
    Vec2 back = onScreen("BackButton");
    std::size_t from = app->log().size();
    pressAt(back);
    EXPECT_NE(GameManager::GetState(world()), GameStates::levelsstate) << "the back button lies under the ad";
    EXPECT_FALSE(app->log().contains("Rewarded ad was clicked.", from)) << "off the ad's picture: no click";
    pressAt(fullScreenAdPictureRect().centre());
    EXPECT_TRUE(app->log().contains("Rewarded ad was clicked.", from));
    ScreenRect close = adCloseButtonRect();
    pressAt(close.centre());
    EXPECT_EQ(currentAdScreen(world()).fullScreen, AdScreen::FullScreen::Rewarded) << "no close button before the reward";

    play("wait 5\n");
    Picture earned = Picture::of(renderer->render(world()));
    EXPECT_GT(earned.differs(ad, close), 0.05f) << "the countdown gives way to the close button";
    pressAt(close.centre());
    EXPECT_EQ(currentAdScreen(world()).fullScreen, AdScreen::FullScreen::None);
    play("wait 0.5\nexpect state DemoState\n");
    Picture demo = Picture::of(renderer->render(world()));
    EXPECT_GT(demo.differs(ad, kFullScreen), 0.5f);
}

// Accidental clicks are what ad networks hold against a game: only a tap that starts and ends
// on the ad's own picture counts, a drag from the game onto the banner never does, and the
// close control is large enough for a thumb.
TEST_F(AdScreens, OnlyATapThatStartsAndEndsOnTheAdsPictureIsAClick) {
    play("wait 3\nlevel 2\nclick RulesCloseButton\nwait 0.6\ntap Boatman\nwait 0.3\nexpect ad banner\n");
    const ScreenRect banner = bannerRect(currentAdScreen(world()));
    const Vec2 row = onScreen("RowButton"), onBanner = banner.centre();
    const Vec2 elsewhereOnBanner{banner.x + 60, banner.y + banner.h / 2};
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // press, moves, release
        bool click;
    } cases[] = {
        {"a tap on the banner", {onBanner, onBanner}, true},
        {"a drag from the game onto the banner", {row, {row.x, banner.y + 20}, onBanner}, false},
        {"a press on the banner released off it", {onBanner, {onBanner.x, banner.y - 200}}, false},
        {"a swipe along the banner", {onBanner, {onBanner.x - 200, onBanner.y}, elsewhereOnBanner}, false},
        {"a slide off the banner and back", {onBanner, {onBanner.x, banner.y - 300}, onBanner}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t from = app->log().size();
        pointer.press(world(), c.path.front());
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) pointer.move(world(), c.path[i]);
        pointer.release(world(), c.path.back());
        world().step();
        world().step();
        EXPECT_EQ(app->log().contains("Banner view was clicked.", from), c.click);
    }

    play("click HintButton\nwait 1\nexpect ad rewarded\nwait 5\n");
    ASSERT_TRUE(currentAdScreen(world()).closable);
    // 48 CSS pixels on a phone 412 CSS pixels wide, the narrowest the game is played on.
    const float cssPixel = kScreenWidth / 412;
    const ScreenRect target = adCloseTargetRect();
    EXPECT_GE(target.w, 48 * cssPixel);
    EXPECT_GE(target.h, 48 * cssPixel);
    EXPECT_GE(adCloseButtonRect().w, 48 * cssPixel) << "the drawn control too";
    EXPECT_TRUE(target.intersect(fullScreenAdPictureRect()).empty());
    EXPECT_TRUE(target.intersect(fullScreenAdActionRect()).empty());
    std::size_t from = app->log().size();
    // A thumb lands a little beside the cross: it closes, and is no click.
    pressAt({target.x + 4, target.y + target.h - 4});
    EXPECT_FALSE(app->log().contains("Rewarded ad was clicked.", from));
    EXPECT_EQ(currentAdScreen(world()).fullScreen, AdScreen::FullScreen::None);
}

}  // namespace
}  // namespace fl::test
