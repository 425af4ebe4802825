// The drawing's look-up of its kinds of component must find what getComponent finds: the first
// component of the kind, a type derived from it included, nothing on an object without one, and
// the same answer however often and in whatever order types are asked.
#include <gtest/gtest.h>

#include "engine/core/collider.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/drawn_parts.hpp"
#include "engine/ui/ui.hpp"
#include "probe.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// A kind of image of the game's own: still an Image to the drawing.
class FramedImage : public Image {};

struct PartsLookup : WorldFixture {
    // Every kind, as getComponent and as the drawing's look-up see it.
    static void expectSame(const Object& o) {
        EXPECT_EQ(drawnPart<Animator>(o), o.getComponent<Animator>());
        EXPECT_EQ(drawnPart<BoxCollider2D>(o), o.getComponent<BoxCollider2D>());
        EXPECT_EQ(drawnPart<Button>(o), o.getComponent<Button>());
        EXPECT_EQ(drawnPart<Canvas>(o), o.getComponent<Canvas>());
        EXPECT_EQ(drawnPart<Hop>(o), o.getComponent<Hop>());
        EXPECT_EQ(drawnPart<Image>(o), o.getComponent<Image>());
        EXPECT_EQ(drawnPart<LineRenderer>(o), o.getComponent<LineRenderer>());
        EXPECT_EQ(drawnPart<ScrollView>(o), o.getComponent<ScrollView>());
        EXPECT_EQ(drawnPart<SpriteRenderer>(o), o.getComponent<SpriteRenderer>());
        EXPECT_EQ(drawnPart<Text>(o), o.getComponent<Text>());
        EXPECT_EQ(drawnPart<Toggle>(o), o.getComponent<Toggle>());
        EXPECT_EQ(drawnPart<UIRect>(o), o.getComponent<UIRect>());
        // And all of them from one pass.
        const fl::DrawnParts p = drawnParts(o);
        EXPECT_EQ(p.animator, o.getComponent<Animator>());
        EXPECT_EQ(p.collider, o.getComponent<BoxCollider2D>());
        EXPECT_EQ(p.button, o.getComponent<Button>());
        EXPECT_EQ(p.canvas, o.getComponent<Canvas>());
        EXPECT_EQ(p.hop, o.getComponent<Hop>());
        EXPECT_EQ(p.image, o.getComponent<Image>());
        EXPECT_EQ(p.line, o.getComponent<LineRenderer>());
        EXPECT_EQ(p.scroll, o.getComponent<ScrollView>());
        EXPECT_EQ(p.sprite, o.getComponent<SpriteRenderer>());
        EXPECT_EQ(p.text, o.getComponent<Text>());
        EXPECT_EQ(p.toggle, o.getComponent<Toggle>());
        EXPECT_EQ(p.rect, o.getComponent<UIRect>());
    }
};

TEST_F(PartsLookup, FindWhatGetComponentFindsOnObjectsOfEveryMix) {
    Object& empty = world->createObject("Empty");
    Object& other = world->createObject("Other");
    other.addComponent<Probe>();
    Object& button = world->createObject("Button");
    button.addComponent<Probe>();
    button.addComponent<UIRect>();
    auto* firstImage = button.addComponent<Image>();
    button.addComponent<Button>();
    button.addComponent<Image>();  // a second one: the first is the one found
    Object& derived = world->createObject("Derived");
    derived.addComponent<Text>();
    auto* framed = derived.addComponent<FramedImage>();
    Object& sprite = world->createObject("Sprite");
    sprite.addComponent<SpriteRenderer>();
    sprite.addComponent<Animator>();
    sprite.addComponent<Hop>();
    sprite.addComponent<BoxCollider2D>();
    Object& ui = world->createObject("Ui");
    ui.addComponent<Canvas>();
    ui.addComponent<ScrollView>();
    ui.addComponent<Toggle>();
    ui.addComponent<LineRenderer>();

    // Twice over: the second time every answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const Object* o : {&empty, &other, &button, &derived, &sprite, &ui}) {
            SCOPED_TRACE(o->name());
            expectSame(*o);
        }
    }
    EXPECT_EQ(drawnPart<Image>(button), firstImage);
    EXPECT_EQ(drawnPart<Image>(derived), framed);
    EXPECT_EQ(drawnPart<Image>(other), nullptr);
    EXPECT_EQ(drawnPart<Text>(empty), nullptr);
}

}  // namespace
}  // namespace fl::test
