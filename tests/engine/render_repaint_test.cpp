// Painting only what changed: a picture kept from frame to frame and painted again only where
// the scene changed must equal the scene painted whole, frame after frame, at the reference
// size and scaled down, with and without the banner; and a crossing must repaint little.
#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/render/ad_overlay.hpp"
#include "engine/services/ads.hpp"
#include "engine/ui/scroll_view.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

// A software screen of any size showing the 1080x1920 scene, as the window's renderer does.
struct Screen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    Screen(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) return;
        SDL_RenderSetLogicalSize(renderer, static_cast<int>(kScreenWidth),
                                 static_cast<int>(kScreenHeight));
        scene = std::make_unique<SceneRenderer>(
            renderer, std::vector<std::filesystem::path>{bundledContent()});
    }
    ~Screen() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Picture draw(World& world) {
        scene->draw(world);
        SDL_RenderFlush(renderer);
        return Picture::of(surface);
    }
};

long differentPixels(const Picture& a, const Picture& b) {
    if (a.px.size() != b.px.size()) return static_cast<long>(std::max(a.px.size(), b.px.size()));
    long n = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
    return n;
}

struct Repaint : ::testing::Test {
    std::unique_ptr<TempDir> data;
    std::unique_ptr<GameApp> app;

    void start(bool banner) {
        app.reset();
        data = std::make_unique<TempDir>();
        AppOptions opt;
        if (!banner) opt.adSettings = "fill=0";
        opt.contentDir = bundledContent();
        opt.dataDir = data->path;
        app = std::make_unique<GameApp>(opt);
        ASSERT_EQ(app->loadError(), "");
    }
    void play(const std::string& script) {
        ScriptRunner runner(*app);
        std::string err;
        ASSERT_EQ(runner.runText(script, "repaint", err), 0) << err;
    }
};

TEST_F(Repaint, PaintingOnlyWhatChangedGivesTheWholePictureFrameAfterFrame) {
    struct Case {
        const char* what;
        int w, h;
        bool banner;
    };
    const Case cases[] = {{"reference size, banner", 1080, 1920, true},
                          {"half size, banner", 540, 960, true},
                          {"half size, no banner", 540, 960, false},
                          {"odd size, no banner", 500, 977, false},
                          {"phone shape, banner", 412, 915, true}};
    // From the map into level 21: the rules pop up and close, two board, the boat crosses.
    const char* steps[] = {"wait 3\n",
                           "level 21\n",
                           "click RulesCloseButton\n",
                           "tap Missionary1\n",
                           "tap Cannibal1\nwait 0.3\n",
                           "click RowButton\n"};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.banner);
        Screen kept(c.w, c.h), whole(c.w, c.h);
        ASSERT_TRUE(kept.scene && whole.scene);
        whole.scene->setRepaintAll(true);
        float repainted = 0;
        int frames = 0;
        for (const char* step : steps) {
            play(step);
            for (int f = 0; f < 40; ++f, ++frames) {
                app->world().step();
                Picture a = kept.draw(app->world());
                repainted += kept.scene->lastStats().repainted;
                ASSERT_EQ(differentPixels(a, whole.draw(app->world())), 0)
                    << "after \"" << step << "\", frame " << f;
            }
        }
        EXPECT_LT(repainted / static_cast<float>(frames), 0.5f) << "most frames repaint little";
    }
}

// At most scales some clip rectangles land on no exact rectangle of reference pixels. A
// scrolled list's pictures, clipped to its viewport, must still be painted in a partial
// repaint (they were left out, showing the background), at every scale.
using RepaintClipped = RenderFixture;
TEST_F(RepaintClipped, AScrolledListIsPaintedAtEveryScale) {
    auto* list = obj("HUD/List").getComponent<ScrollView>();
    ASSERT_TRUE(list);
    for (int w = 1080; w <= 1300; w += 11) {
        const int h = w * 1920 / 1080;
        SCOPED_TRACE("screen " + std::to_string(w) + "x" + std::to_string(h));
        Screen kept(w, h), whole(w, h);
        ASSERT_TRUE(kept.scene && whole.scene);
        whole.scene->setRepaintAll(true);
        for (float at : {0.f, 13.f, 29.f, 40.f}) {
            list->scroll = at;
            world->step();
            ASSERT_EQ(differentPixels(kept.draw(*world), whole.draw(*world)), 0)
                << "scrolled to " << at;
        }
    }
}

TEST_F(Repaint, ACrossingRepaintsTheBoatsStripNotTheScreen) {
    start(false);
    Screen screen(540, 960);
    ASSERT_TRUE(screen.scene);
    play(
        "level 21\nclick RulesCloseButton\nwait 0.5\ntap Missionary1\ntap Cannibal1\nwait 0.3\n"
        "click RowButton\n");
    screen.draw(app->world());
    float most = 0, sum = 0;
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {
        app->world().step();
        screen.draw(app->world());
        float r = screen.scene->lastStats().repainted;
        most = std::max(most, r);
        sum += r;
    }
    EXPECT_LT(most, 0.6f) << "no frame of the crossing repaints the whole screen";
    EXPECT_LT(sum / frames, 0.3f);
    EXPECT_GT(sum, 0) << "the boat moves";

    // Once across, with no one to move, only the river's current changes the picture.
    play("wait 3\n");
    screen.draw(app->world());
    sum = 0;
    for (int f = 0; f < frames; ++f) {
        app->world().step();
        screen.draw(app->world());
        sum += screen.scene->lastStats().repainted;
    }
    EXPECT_LT(sum / frames, 0.15f);
}

// With the banner the scene is painted shrunk, straight onto the software screen in its own
// rectangle: a crossing repaints the boat's strip there and copies nothing.
TEST_F(Repaint, UnderTheBannerACrossingRepaintsTheBoatsStripAndCopiesNothing) {
    start(true);
    Screen screen(540, 960);
    ASSERT_TRUE(screen.scene);
    play(
        "wait 3\nlevel 21\nclick RulesCloseButton\nwait 0.5\ntap Missionary1\ntap Cannibal1\n"
        "wait 0.3\nexpect ad banner\nclick RowButton\n");
    screen.draw(app->world());
    float most = 0, sum = 0, copied = 0;
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {
        app->world().step();
        screen.draw(app->world());
        float r = screen.scene->lastStats().repainted;
        most = std::max(most, r);
        sum += r;
        copied += screen.scene->lastStats().copied;
    }
    EXPECT_LT(most, 0.6f) << "no frame of the crossing repaints the whole scene";
    EXPECT_LT(sum / frames, 0.3f);
    EXPECT_GT(sum, 0) << "the boat moves";
    EXPECT_EQ(copied, 0) << "the scene is painted where it is shown";
}

// A frame that paints nothing says so, so the window need not show it again; one that paints
// anything says otherwise. With the banner and without.
TEST_F(Repaint, AFrameThatPaintsNothingSaysTheScreenIsUnchanged) {
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner ? "banner" : "no banner");
        start(banner);
        Screen screen(540, 960);
        ASSERT_TRUE(screen.scene);
        play(std::string(banner ? "wait 3\n" : "") +
             "level 21\nclick RulesCloseButton\nwait 0.5\ntap Missionary1\ntap Cannibal1\n"
             "wait 0.3\n");
        screen.draw(app->world());
        EXPECT_FALSE(screen.scene->lastStats().unchanged) << "the first picture is new";
        Picture before = screen.draw(app->world());
        EXPECT_TRUE(screen.scene->lastStats().unchanged) << "the same world again";
        play("click RowButton\n");
        int changed = 0;
        for (int f = 0; f < 30; ++f) {
            app->world().step();
            Picture was = screen.draw(app->world());
            const bool unchanged = screen.scene->lastStats().unchanged;
            changed += !unchanged;
            if (unchanged) {
                EXPECT_EQ(differentPixels(was, before), 0) << "frame " << f << " said unchanged";
            }
            before = was;
        }
        EXPECT_GT(changed, 15) << "the boat moves on most frames";
    }
}

// On a scaled software screen a picture is copied to the size it is drawn at; that copy must
// leave the picture blending, or an ad drawing the same picture later paints its transparent
// corners black.
TEST_F(Repaint, APictureTheSceneDrewScaledKeepsItsTransparencyInTheAds) {
    start(false);
    Screen screen(540, 960);
    ASSERT_TRUE(screen.scene);
    AdScreen ads;
    ads.fullScreen = AdScreen::FullScreen::Interstitial;
    const HouseAd* ad = houseAd(houseAds(app->world()), ads.creative);
    ASSERT_NE(ad, nullptr) << "the game hands its house ads to the network";
    ASSERT_EQ(ad->picture, "art/characters/boatman");
    play("level 1\nclick RulesCloseButton\nwait 0.5\n");  // the boatman stands on the bank
    screen.draw(app->world());
    screen.draw(app->world());
    drawAds(*screen.scene, screen.renderer, ads, houseAds(app->world()));
    SDL_RenderFlush(screen.renderer);
    Picture p = Picture::of(screen.surface);
    // The top corners of the ad's picture box are transparent in the picture: the ad's own
    // colour shows there, never black.
    for (Vec2 corner : {Vec2{200, 340}, Vec2{880, 340}}) {
        Uint32 c = p.at(static_cast<int>(corner.x / 2), static_cast<int>(corner.y / 2));
        EXPECT_GT(Picture::luma(c), 40.0f)
            << "black behind the ad picture at " << corner.x << ", " << corner.y;
    }
}

}  // namespace
}  // namespace fl::test
