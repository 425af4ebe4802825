// What lets the window slow down when nothing moves: the fingerprint of the scene holds still
// while nothing changes, and the renderer's own animations say when they run.
#include "engine/render/scene_state.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

using Idle = RenderFixture;

TEST_F(Idle, FingerprintHoldsStillUntilSomethingShownChanges) {
    // Builds a new layout on each call, because a layout describes the world only as it was when
    // built. The null means that no button is held.
    auto sig = [&] { return signatureOf(*world, SceneLayout::build(*world), nullptr); };
    SceneSignature still = sig();
    // Two seconds pass with nothing moving, so the clock alone must not alter the fingerprint.
    world->advance(2);
    EXPECT_EQ(sig(), still) << "an unchanged scene must not look changed";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { obj("HUD/Title").getComponent<Text>()->text = "Level 8"; }},
        {"position",
         [&] {
             obj("Goat").setPosition({-3.9f, 2.5f, 0});
         }},
        {"scale",
         [&] {
             obj("HUD/RowButton").setLocalScale({0.9f, 0.9f, 1});
         }},
        {"activity", [&] { obj("PopupCanvas/Rulespopup").setActive(true); }},
        {"sprite",
         [&] {
             obj("HUD/List/Content/Item1").getComponent<Image>()->sprite =
                 "art/map/level_button_done";
         }},
        {"toggle", [&] { obj("HUD/Music").getComponent<Toggle>()->isOn = false; }},
        {"scroll", [&] { obj("HUD/List").getComponent<ScrollView>()->scroll = 40; }},
        {"mood", [&] { obj("Wolf").getComponent<Animator>()->setBool("isangry", true); }},
    };
    // The changes pile up and are not undone. Taking the fingerprint afresh before each one ties a
    // failure to that change alone.
    for (auto& c : changes) {
        SceneSignature before = sig();
        c.apply();
        EXPECT_NE(sig(), before) << c.what;
    }
    SceneSignature last = sig();
    EXPECT_NE(signatureOf(*world, SceneLayout::build(*world), &obj("HUD/RowButton")), last)
        << "a held button";
}

// Covers two kinds of animation: a flag such as isrunning animates until it is cleared, while a
// trigger or a press runs for a fixed time and ends by itself. The extra 0.1 second steps clear of
// the exact end.
TEST_F(Idle, RendererAnimatesOnlyWhileItsEffectsRun) {
    auto animating = [&] {
        return renderer->scene().animating(*world, SceneLayout::build(*world));
    };
    EXPECT_FALSE(animating());

    auto* goat = obj("Goat").getComponent<Animator>();
    goat->setBool("isrunning", true);
    EXPECT_TRUE(animating());
    goat->setBool("isrunning", false);

    goat->setTrigger("Attack");
    EXPECT_TRUE(animating());
    world->advance(kTriggerCueSeconds + 0.1);
    EXPECT_FALSE(animating());

    // The click is queued and carried out by the step that follows, so the pulse is looked for
    // only after it.
    world->queueInput([this] { obj("HUD/RowButton").getComponent<Button>()->click(); });
    world->step();
    EXPECT_TRUE(animating()) << "the press pulse";
    world->advance(kPressPulseSeconds + 0.1);
    EXPECT_FALSE(animating());
}

}  // namespace
}  // namespace fl::test
