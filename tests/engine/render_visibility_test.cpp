// Drawing only what can be seen: pictures wholly under opaque ones drawn later are left out,
// which must change no pixel of any screen, and must really leave out the covered layers.
#include <chrono>
#include <thread>

#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

struct Visibility : GameOnScreen {
    // The setting stays on the renderer after the call, so each drawing states it anew rather than
    // relying on the one before.
    Picture draw(bool hideCovered) {
        renderer->scene().setHideCovered(hideCovered);
        return Picture::of(renderer->render(app->world()));
    }
};

// Pixels that only one picture has count as different too: with 10 and 8 pixels, one of the shared
// 8 differing, the result is 1 + 2 = 3. The larger size always comes first in the subtraction,
// since unsigned sizes would wrap around below zero.
long differentPixels(const Picture& a, const Picture& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) n += a.px[i] != b.px[i];
    return n + static_cast<long>(a.px.size() > b.px.size() ? a.px.size() - b.px.size()
                                                             : b.px.size() - a.px.size());
}

TEST_F(Visibility, LeavingOutCoveredPicturesChangesNoPixel) {
    struct Screen {
        const char* name;
        const char* script;
    };
    // Each step goes on from the screen before it.
    const Screen screens[] = {
        {"the map", "wait 0.5\n"},
        {"level 1 with its rules", "level 1\nwait 0.6\n"},
        {"level 1 with the tutorial hand", "click RulesCloseButton\nwait 0.5\n"},
        {"level 7 with its rules", "click BackButton\nwait 0.5\nlevel 7\nwait 0.6\n"},
        {"level 7 in play", "click RulesCloseButton\nwait 0.5\n"},
        {"level 19 half-way across",
         "click BackButton\nwait 0.5\nlevel 19\nclick RulesCloseButton\nwait 0.3\ntap Father\n"
         "tap Son1\nwait 0.2\nclick RowButton\nwait 0.7\n"},
        {"level 19 lost", "wait 5\n"},
        {"level 21 with two aboard",
         "click BackButton\nwait 0.5\nlevel 21\nclick RulesCloseButton\nwait 0.3\n"
         "tap Missionary1\ntap Cannibal1\nwait 0.3\n"},
        {"level 25 with its rules", "click BackButton\nwait 0.5\nlevel 25\nwait 0.6\n"},
        {"the settings over the map",
         "click RulesCloseButton\nclick BackButton\nwait 0.5\nclick SettingsButton\nwait 0.6\n"},
    };
    for (auto& s : screens) {
        play(s.script);
        // Both pictures are of the same moment, with no script run between them, so animation
        // cannot cause a difference.
        Picture culled = draw(true);
        Picture full = draw(false);
        ASSERT_EQ(culled.px.size(), full.px.size());
        EXPECT_EQ(differentPixels(culled, full), 0) << s.name;
    }
}

// The order matters: a texture once loaded stays loaded, so all drawing with covered pictures left
// out has to come before the full drawing at the end. A full drawing any earlier would load the
// sky and fail the check.
TEST_F(Visibility, CoveredLayersAreNotEvenLoaded) {
    play("wait 0.5\n");
    draw(true);
    // The figures are copied, as the next drawing replaces the renderer's own.
    const DrawStats map = renderer->scene().lastStats();
    EXPECT_FALSE(map.backdrop) << "the map picture covers the sky gradient";

    play("level 21\nclick RulesCloseButton\nwait 0.5\n");
    draw(true);
    const DrawStats level = renderer->scene().lastStats();
    EXPECT_FALSE(level.backdrop) << "river and banks cover the sky gradient";
    EXPECT_GT(level.hidden, 0);
    EXPECT_FALSE(renderer->scene().textures().loaded("art/scenery/sky"))
        << "the sky picture lies wholly under the river and the banks";
    // A picture that does show is loaded, so the answer for the sky is not merely that nothing
    // was.
    EXPECT_TRUE(renderer->scene().textures().loaded("art/scenery/river_tile"));

    // Drawn in full, the same screen does load it: the check above is not vacuous.
    draw(false);
    EXPECT_TRUE(renderer->scene().textures().loaded("art/scenery/sky"));
    EXPECT_TRUE(renderer->scene().lastStats().backdrop);
}

TEST_F(Visibility, ANewScreenIsMadeOverSeveralFramesAndThenLooksTheSame) {
    play("level 21\nwait 0.6\n");
    // A budget too small for anything: each frame makes one picture or text and stops.
    int unfinished = 0;
    SDL_Surface* done = nullptr;
    // A null result means the picture is not finished yet. The world is not stepped in this loop,
    // so each try works towards the same picture, and the limit of 2000 tries ends the test if it
    // never comes.
    for (int frame = 0; frame < 2000 && !done; ++frame) {
        done = renderer->render(app->world(), 1e-9);
        if (!done) {
            ++unfinished;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_NE(done, nullptr) << "the picture is never finished";
    EXPECT_GT(unfinished, 3) << "a level's first picture makes many pictures and texts";
    Picture budgeted = Picture::of(done);

    // A second renderer with nothing made yet and no budget given delivers the whole picture in
    // one call. It has to draw before the world is stepped below, or the two would show different
    // moments.
    OffscreenRenderer fresh(std::vector<std::filesystem::path>{bundledContent()});
    EXPECT_EQ(differentPixels(budgeted, Picture::of(fresh.render(app->world()))), 0);

    // Once everything is made, a frame is never held back, however small the budget.
    for (int frame = 0; frame < 10; ++frame) {
        app->world().step();
        EXPECT_NE(renderer->render(app->world(), 1e-9), nullptr) << "frame " << frame;
    }
}

// One plain opaque picture under another picture: left out exactly when it cannot be seen.
struct Overlap : WorldFixture {
    std::unique_ptr<OffscreenRenderer> renderer;

    void SetUp() override {
        // The base class goes first, as it prepares the world that the pictures are added to.
        WorldFixture::SetUp();
        renderer = std::make_unique<OffscreenRenderer>(
            std::vector<std::filesystem::path>{bundledContent()});
        ASSERT_TRUE(renderer->ok()) << renderer->error();
    }
    // Sizes and positions are in world units of 100 px, so {1, 1} is 100x100 px and {10.8, 19.2}
    // is the full 1080x1920 screen. The returned component belongs to the world and lets a case
    // turn or tint it, but it must not be kept once makeWorld replaces that world.
    SpriteRenderer& picture(const char* sprite, Vec2 size, Vec3 at, int order) {
        Object& o = world->createObject(sprite);
        o.setPosition(at);
        auto* s = o.addComponent<SpriteRenderer>();
        s->sprite = sprite;
        s->size = size;
        s->sortingOrder = order;
        return *s;
    }
};

TEST_F(Overlap, APictureIsLeftOutOnlyWhereNothingOfItShows) {
    // The picture below spans -0.5 to 0.5 on both axes. The one 3 units wide at x = 1.45 starts at
    // -0.05 and leaves a strip of 0.45 on the left. The bank at x = -10 ends at 6.5 and its
    // see-through band begins near 3, far right of the picture, so only its opaque part lies
    // above.
    struct Case {
        const char* what;
        std::function<void(Overlap&)> over;
        bool hidden;
    };
    // Under all of them: a 100x100 px opaque picture at the centre of the screen.
    const Case cases[] = {
        {"an opaque picture over the whole screen",
         [](Overlap& f) { f.picture("art/scenery/sky", {10.8f, 19.2f}, {0, 0, 0}, 10); }, true},
        {"an opaque picture that leaves a strip of it",
         [](Overlap& f) { f.picture("art/scenery/sky", {3, 3}, {1.45f, 0, 0}, 10); }, false},
        {"the see-through band of a picture over it",
         // bank_left is transparent in its last tenth: 3.5 units here, from -0.5 to 3.
         [](Overlap& f) { f.picture("art/scenery/bank_left", {33, 19.2f}, {-13.5f, 0, 0}, 10); },
         false},
        {"the opaque part of that picture over it",
         [](Overlap& f) { f.picture("art/scenery/bank_left", {33, 19.2f}, {-10, 0, 0}, 10); },
         true},
        {"a turned opaque picture whose corners leave its corners",
         [](Overlap& f) {
             // Turned by 45 degrees, the square covers the points where |x| + |y| is at most 0.85,
             // while the corner of the picture below has 0.5 + 0.5 = 1. Its upright bounding box
             // would cover that corner, so comparing boxes alone would wrongly hide the picture.
             f.picture("art/scenery/sky", {1.2f, 1.2f}, {0, 0, 0}, 10)
                 .object()
                 .setEulerAngles({0, 0, 45});
         },
         false},
        {"a half-transparent picture over the whole screen",
         [](Overlap& f) {
             // The sprite itself is opaque; the tint's alpha of 0.8 lets a fifth of what lies
             // below through, so the colour counts as well as the file.
             f.picture("art/scenery/sky", {10.8f, 19.2f}, {0, 0, 0}, 10).color = {1, 1, 1, 0.8f};
         },
         false},
        {"an opaque picture under it, not over it",
         [](Overlap& f) { f.picture("art/scenery/sky", {10.8f, 19.2f}, {0, 0, 0}, -10); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world and renderer, so no picture or texture from the case before
        // can affect the count.
        makeWorld(fixtures());
        renderer = std::make_unique<OffscreenRenderer>(
            std::vector<std::filesystem::path>{bundledContent()});
        // Sorting order 0 puts this picture beneath the cases that use 10 and above the one that
        // uses -10.
        picture("art/map/map", {1, 1}, {0, 0, 0}, 0);
        c.over(*this);
        world->step();
        renderer->scene().setHideCovered(false);
        Picture full = Picture::of(renderer->render(*world));
        // The drawing with covered pictures left out comes last because lastStats describes the
        // latest drawing, and the count below is about this one.
        renderer->scene().setHideCovered(true);
        Picture culled = Picture::of(renderer->render(*world));
        EXPECT_EQ(differentPixels(culled, full), 0);
        // Two pictures are in play, so the count is 1 or 0. In the last case the small picture
        // lies on top and covers just a part of the large one, so neither is left out.
        EXPECT_EQ(renderer->scene().lastStats().hidden, c.hidden ? 1 : 0);
    }
}

}  // namespace
}  // namespace fl::test
