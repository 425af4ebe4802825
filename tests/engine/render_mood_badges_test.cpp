// A character's mood shows once, above its own head: the pictures hung on it (weight, oar,
// owner marks) move with its animator but must not repeat the mood over its face.
#include "engine/ui/animator.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

// Pixels of `r` close to pure magenta, the colour of the test's mood disc.
int magentaIn(const Picture& p, const ScreenRect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            Uint32 c = p.at(x, y);
            int red = (c >> 16) & 255, green = (c >> 8) & 255, blue = c & 255;
            if (red > 220 && blue > 220 && green < 40) ++n;
        }
    return n;
}

struct MoodBadges : RenderFixture {
    Object* character = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        RenderFixture::SetUp();
        character = &world->createObject("Character");
        character->setPosition({0, 0, 0});
        auto* s = character->addComponent<SpriteRenderer>();
        s->sprite = "art/characters/goat";
        s->size = {1.3f, 1.3f};
        s->sortingOrder = 10;
        animator = character->addComponent<Animator>();
        AnimatorCue cue;
        cue.parameter = "ishappy";
        cue.mark = "!";
        cue.colour = Color{1, 0, 1, 1};
        animator->cues.push_back(cue);
        for (Vec3 at : {Vec3{-0.45f, -0.45f, 0}, Vec3{0.45f, -0.45f, 0}}) {
            Object& badge = world->createObject("Badge", character);
            badge.setLocalPosition(at);
            auto* b = badge.addComponent<SpriteRenderer>();
            b->sprite = "art/badges/oar";
            b->size = {0.5f, 0.5f};
            b->sortingOrder = 12;
        }
        world->step();
    }
};

TEST_F(MoodBadges, AMoodIsDrawnOnceAboveTheHeadAndNeverOverTheFace) {
    Vec2 c = worldToScreen(character->position());
    const float half = 0.65f * kPixelsPerUnit;
    ScreenRect aboveHead{c.x - 40, c.y - half - 70, 80, 70};
    ScreenRect face{c.x - half, c.y - half + 10, 2 * half, 2 * half - 10};

    EXPECT_EQ(magentaIn(shot(), aboveHead), 0) << "no mood yet";
    animator->setBool("ishappy", true);
    world->step();
    Picture p = shot("mood_badges");
    EXPECT_GT(magentaIn(p, aboveHead), 200) << "the mood shows above the head";
    EXPECT_EQ(magentaIn(p, face), 0)
        << "the corner pictures must not repeat the mood over the face";
}

}  // namespace
}  // namespace fl::test
