
/*
 * Draws a fixture world offscreen, changes something in it, draws it again and measures how much a
 * chosen rectangle of the picture changed. Each shot is a copy of the frame, so a picture of an
 * earlier state stays usable after the world moves on. A lower limit on the differing share says
 * that a change can be seen. A share of exactly zero says that no pixel's brightness moved by more
 * than the measure ignores, while comparing the pixel vectors asks for equality bit by bit.
 */
#include "app/core/commands.hpp"
#include "engine/render/picture_file.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

using Screenshots = RenderFixture;

TEST_F(Screenshots, SceneShowsItsWorldPicturesTextAndControls) {
    Picture p = shot("scene");
    ASSERT_EQ(p.w, 1080);
    ASSERT_EQ(p.h, 1920);
    // Only the top four bits of each colour channel are counted, so near shades such as 0x12 and
    // 0x1F are one colour and slight noise cannot reach the limit.
    EXPECT_GT(p.distinctColours(kFullScreen), 200u) << "the picture looks blank";

    // The title, the stand-in for a missing character picture and the toggle are really drawn:
    // hiding each changes its part of the picture.
    struct Part {
        const char* object;
        ScreenRect area;
    };
    // The areas are taken while the objects are still active: an element without a layout entry
    // gives an empty rectangle, and over an empty area the share is 0 whatever was drawn.
    const Part parts[] = {
        {"HUD/Title", rectOf("HUD/Title")},
        {"Stranger", SceneLayout::spriteRect(*obj("Stranger").getComponent<SpriteRenderer>())},
        {"HUD/Music", rectOf("HUD/Music")},
        {"Goat", SceneLayout::spriteRect(*obj("Goat").getComponent<SpriteRenderer>())}};
    for (auto& part : parts) {
        obj(part.object).setActive(false);
        Picture hidden = shot();
        // Shown again before the next turn, so each hidden picture lacks just one object compared
        // with p.
        obj(part.object).setActive(true);
        EXPECT_GT(p.differs(hidden, part.area), 0.04f) << part.object << " is not visible";
    }
}

TEST_F(Screenshots, SameStateGivesTheSamePicture) {
    Picture a = shot(), b = shot();
    EXPECT_EQ(a.px, b.px);
}

// The window's start: the scene renderer is made before the window and reads the first
// frame's pictures ahead, and gets its renderer afterwards. It must draw what one made with
// its renderer draws, also on the software renderer's own path.
TEST_F(Screenshots, PicturesReadBeforeThereIsARendererDrawTheSamePicture) {
    Picture made = shot();
    // Four bytes a pixel in ARGB order, as Picture::of reads them. The surface is declared before
    // its renderer and the scene renderer, so it is destroyed after both.
    OwnedSurface surface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kScreenWidth),
                                                        static_cast<int>(kScreenHeight), 32,
                                                        SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(surface);
    OwnedRenderer sdl(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(sdl);
    SceneRenderer early(nullptr, {bundledContent()});
    early.readAhead(*world);
    early.setRenderer(sdl.get());
    ASSERT_TRUE(early.draw(*world, SceneLayout::build(*world)));
    // SDL may hold drawing commands back in a batch; without the flush the surface could be read
    // before they are carried out.
    SDL_RenderFlush(sdl.get());
    EXPECT_EQ(Picture::of(surface.get()).px, made.px);
    // And the next frame, painted over the kept picture where it changed, as well.
    obj("HUD/Title").setActive(false);
    Picture hidden = shot();
    ASSERT_TRUE(early.draw(*world, SceneLayout::build(*world)));
    SDL_RenderFlush(sdl.get());
    EXPECT_EQ(Picture::of(surface.get()).px, hidden.px);
}

TEST_F(Screenshots, OpenPopupDimsWhatIsBehindItAndShowsItsPanel) {
    Picture closed = shot("popup_closed");
    obj("PopupCanvas/Rulespopup").setActive(true);
    Picture open = shot("popup_open");
    ScreenRect panel = rectOf("PopupCanvas/Rulespopup/Panel");
    // A strip in the screen's top left corner stands for what lies behind the popup. Its mean
    // brightness must drop below three quarters, for example from 100 to under 75.
    ScreenRect outside{0, 0, 60, 400};
    EXPECT_LT(open.meanLuma(outside), closed.meanLuma(outside) * 0.75f) << "no dimmed backdrop";
    EXPECT_GT(open.differs(closed, panel), 0.5f);
    EXPECT_GT(open.distinctColours(rectOf("PopupCanvas/Rulespopup/Panel/RulesText")), 8u)
        << "rules text missing";
}

TEST_F(Screenshots, HindiRulesLookDifferentAndDoNotDependOnTheLabelFont) {
    obj("PopupCanvas/Rulespopup").setActive(true);
    auto* rules = obj("PopupCanvas/Rulespopup/Panel/RulesText").getComponent<Text>();
    ScreenRect area = rectOf("PopupCanvas/Rulespopup/Panel/RulesText");
    Picture english = shot("rules_english");

    rules->text =
        "सबको नदी पार कराओ। जब किसान (Farmer) वहाँ न हो, तो भेड़िया बकरी को खा जाता है। Level 7 में 3 "
        "लोग हैं।";
    rules->font = "fonts/devanagari";
    Picture hindi = shot("rules_hindi");
    EXPECT_GT(hindi.differs(english, area), 0.02f);
    EXPECT_GT(hindi.distinctColours(area), 8u);

    // Each run takes the font of its own script, so a Latin label shows the same Hindi.
    rules->font = "fonts/latin";
    // The area was measured with the English text and is used for all three pictures, so the same
    // pixels are compared each time.
    EXPECT_EQ(shot().differs(hindi, area), 0.0f);
}

TEST_F(Screenshots, AnimationParametersAreVisible) {
    auto* goat = obj("Goat").getComponent<Animator>();
    ScreenRect around = SceneLayout::spriteRect(*obj("Goat").getComponent<SpriteRenderer>());
    // Widened by 40 on the left and right, 160 above and 40 below (200 more in height, less the
    // 160 it moved up), so that what a mood draws around the goat counts too.
    around = {around.x - 40, around.y - 160, around.w + 80, around.h + 200};
    // The test moves time on here and not again, so the later pictures differ from this one
    // through the parameter alone.
    world->advance(0.1);
    Picture still = shot("goat_still");

    struct Case {
        const char* what;
        std::function<void()> set, reset;
    };
    // Each case carries its own undo, or the next picture would show two moods at once. The
    // trigger is taken back by clearing the pending ones, as no step runs here to use it up.
    const Case cases[] = {
        {"running", [&] { goat->setBool("isrunning", true); },
         [&] { goat->setBool("isrunning", false); }},
        {"angry", [&] { goat->setBool("isangry", true); },
         [&] { goat->setBool("isangry", false); }},
        {"jealous", [&] { goat->setBool("isjealous", true); },
         [&] { goat->setBool("isjealous", false); }},
        {"happy", [&] { goat->setBool("ishappy", true); },
         [&] { goat->setBool("ishappy", false); }},
        {"attack", [&] { goat->setTrigger("Attack"); }, [&] { goat->triggers.clear(); }},
    };
    for (auto& c : cases) {
        c.set();
        Picture p = shot((std::string("goat_") + c.what).c_str());
        EXPECT_GT(p.differs(still, around), 0.03f) << c.what << " does not show";
        c.reset();
    }
    // The moods differ from each other, not just from no mood.
    goat->setBool("isangry", true);
    Picture angry = shot();
    goat->setBool("isangry", false);
    goat->setBool("ishappy", true);
    EXPECT_GT(shot().differs(angry, around), 0.01f);
}

TEST_F(Screenshots, StandInOfAMissingPictureIsTheKindItsDataDeclares) {
    Object& stranger = obj("Stranger");
    auto* s = stranger.getComponent<SpriteRenderer>();
    ScreenRect area = SceneLayout::spriteRect(*s);
    Picture token = shot("standin_token");
    stranger.setName("Starboat");  // a name that says something else changes nothing
    EXPECT_EQ(shot().differs(token, area), 0.0f);
    // Unlike the name, this field does pick the drawing; the area stays the same, so the two kinds
    // are compared over the same pixels.
    s->placeholder = Placeholder::Hull;
    EXPECT_GT(shot("standin_hull").differs(token, area), 0.05f);
}

TEST_F(Screenshots, ButtonPressPulsesThenSettles) {
    obj("River").setActive(false);  // it flows: the picture behind the button would change
    ScreenRect button = rectOf("HUD/RowButton");
    // Taken before the click is queued, as it serves twice: the pulse must differ from it, and the
    // settled button must match it again.
    Picture before = shot();
    world->queueInput([this] { obj("HUD/RowButton").getComponent<Button>()->click(); });
    world->step();
    world->step();
    Picture pressed = shot("button_pressed");
    EXPECT_GT(pressed.differs(before, button), 0.02f);
    world->advance(0.5);
    EXPECT_EQ(shot().differs(before, button), 0.0f);
}

TEST_F(Screenshots, DisabledButtonLooksDisabled) {
    ScreenRect button = rectOf("HUD/RowButton");
    Picture enabled = shot();
    obj("HUD/RowButton").getComponent<Button>()->interactable = false;
    EXPECT_GT(shot("button_disabled").differs(enabled, button), 0.2f);
}

TEST_F(Screenshots, ScrollViewMovesItsContentInsideItsViewportOnly) {
    ScreenRect view = rectOf("HUD/List");
    Picture top = shot("list_top");
    obj("HUD/List").getComponent<ScrollView>()->scroll = 360;
    // Item3 starts 450 - 75 = 375 below the top of the viewport; scrolled by 360 it ends up 15
    // below it.
    EXPECT_FLOAT_EQ(rectOf("HUD/List/Content/Item3").y, rectOf("HUD/List").y + 450 - 75 - 360);
    Picture scrolled = shot("list_scrolled");
    EXPECT_GT(scrolled.differs(top, view), 0.05f);
    // Item1 now lies above the viewport: nothing of it may leak out there.
    ScreenRect above{view.x, view.y - 200, view.w, 200};
    EXPECT_EQ(scrolled.differs(top, above), 0.0f);
}

TEST_F(Screenshots, ScriptScreenshotWritesThePicture) {
    ASSERT_TRUE(screenshotHook());
    auto file = data.path / "shots" / "scene.png";
    std::string err;
    ASSERT_TRUE(screenshotHook()(*world, file.string(), err)) << err;
    std::string error;
    OwnedSurface loaded = loadPicture(file, error);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 1080);
    EXPECT_EQ(loaded->h, 1920);
    // The loaded file may have another pixel layout, and Picture::of reads four ARGB bytes a pixel
    // without looking at the format.
    OwnedSurface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    Picture fromFile = Picture::of(argb.get());
    EXPECT_EQ(fromFile.differs(shot(), kFullScreen), 0.0f);
}

}  // namespace
}  // namespace fl::test
