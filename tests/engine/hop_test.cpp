// A hop is drawn only: the object is at its new place at once, its picture arcs there.
#include <gtest/gtest.h>

#include "engine/ui/hop.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

struct Hops : WorldFixture {
    Object* bank = nullptr;
    Object* boat = nullptr;
    Object* goat = nullptr;
    Hop* hop = nullptr;
    void SetUp() override {
        WorldFixture::SetUp();
        bank = &world->createObject("Bank");
        boat = &world->createObject("Boat");
        boat->setPosition({2, 0, 0});
        goat = &world->createObject("Goat", bank);
        goat->setPosition({-2, -1, 0});
        hop = goat->addComponent<Hop>();
        frames(2);
    }
    // Where the picture is drawn.
    Vec3 drawn() const { return goat->position() + hop->offset(world->time()); }
    bool hopping() const { return hop->hopping(world->time()); }
    void board() {
        goat->setParent(boat);
        goat->setPosition({2, 0, 0});
    }
};

void expectAt(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
}

TEST_F(Hops, ANewParentIsReachedInAShortArcWhileTheObjectIsThereAtOnce) {
    board();
    // Moved between updates (a delayed call, an event): drawn where it stood until the hop begins.
    EXPECT_TRUE(hopping());
    expectAt(drawn(), {-2, -1, 0});
    frames(1);
    expectAt(drawn(), {-2, -1, 0});
    expectAt(goat->position(), {2, 0, 0});

    // Halfway through its 0.3 s it is above the straight line by about its height.
    frames(9);
    Vec3 mid = drawn();
    EXPECT_NEAR(mid.x, 0, 1e-3);
    EXPECT_GT(mid.y - (-0.5f), hop->height * 0.9f);
    EXPECT_TRUE(hopping());

    frames(10);
    EXPECT_FALSE(hopping());
    expectAt(drawn(), {2, 0, 0});
}

TEST_F(Hops, RidingWithTheParentOrStandingStillIsNoHopAndLetsFramesPassQuickly) {
    EXPECT_TRUE(hop->resting());
    board();
    EXPECT_FALSE(hop->resting());
    frames(30);
    ASSERT_FALSE(hopping());
    EXPECT_TRUE(hop->resting());
    for (int i = 0; i < 10; ++i) {
        boat->setPosition({2.0f - 0.4f * static_cast<float>(i), 0, 0});
        EXPECT_TRUE(hop->resting());
        frames(1);
        EXPECT_FALSE(hopping());
        expectAt(drawn(), goat->position());
    }
}

// Stepping off where the boat now lies: the hop starts at the seat, wherever the boat took it.
TEST_F(Hops, SteppingOffHopsFromTheSeatWhereTheBoatNowLies) {
    board();
    frames(20);
    boat->setPosition({6, 0, 0});
    frames(1);
    goat->setParent(bank);
    goat->setPosition({8, -1, 0});
    expectAt(drawn(), {6, 0, 0});
    frames(1);
    expectAt(drawn(), {6, 0, 0});
    frames(19);
    expectAt(drawn(), {8, -1, 0});
    EXPECT_FALSE(hopping());
}

// The renderer draws every picture under the hopping object (its badges too) where the hop is.
TEST_F(Hops, PicturesOfTheObjectAndItsChildrenAreDrawnWhereTheHopIs) {
    goat->addComponent<SpriteRenderer>()->size = {1, 1};
    Object& badge = world->createObject("Badge", goat);
    badge.setLocalPosition({0.5f, 0.5f, 0});
    badge.addComponent<SpriteRenderer>()->size = {0.5f, 0.5f};
    board();
    frames(1);
    SceneLayout layout = SceneLayout::build(*world);
    int seen = 0;
    for (auto& item : layout.world) {
        if (!item.sprite) continue;
        ++seen;
        ASSERT_EQ(item.hop, hop) << item.object->name();
        ScreenRect r = SceneLayout::drawnRect(item, world->time());
        ScreenRect still = SceneLayout::spriteRect(*item.sprite);
        EXPECT_NEAR(r.x - still.x, -4 * kPixelsPerUnit, 1e-2) << item.object->name();
        EXPECT_NEAR(r.y - still.y, 1 * kPixelsPerUnit, 1e-2) << item.object->name();
    }
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace fl::test
