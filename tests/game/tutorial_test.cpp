#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "game/ads/AdManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/helperlevel2.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "game/flow/GameManager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Tutorial : GameFixture {
    void play(int level) {
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
        click("RulesCloseButton");
        debugLog().clear();
    }
    Object& hand() { return obj("Hand"); }
    bool handAt(const Vec3& p) {
        Vec3 h = hand().position();
        return std::hypot(h.x - p.x, h.y - p.y) < 1e-4;
    }
    // Frames until the hand rests on `p`; the number of frames it took, or -1.
    int glideTo(const Vec3& p, int limit = 120) {
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            if (handAt(p)) return f;
        }
        return -1;
    }
    int logged(const std::string& line) {
        int n = 0;
        for (auto& l : debugLog().lines())
            if (l == line) ++n;
        return n;
    }
    void row() {
        frames(8);  // the row button shows 0.1 s after a rower boards
        click("RowButton");
    }
};

TEST_F(Tutorial, TheFirstLevelsHandPointsAtTheRowButtonAndGoesWithTheBoat) {
    play(1);
    Vec3 start = hand().position();
    frames(60);
    EXPECT_TRUE(handAt(start)) << "the hand waits until the boatman boards";
    EXPECT_EQ(logged("Move to hand"), 0);

    tap("Boatman");
    Vec3 rowButton = obj("RowTarget").position();
    int took = glideTo(rowButton);
    EXPECT_NEAR(took, 60, 2) << "one second's glide";
    EXPECT_EQ(logged("Move to hand"), 1);
    frames(1);
    EXPECT_EQ(logged("Move to hand"), 2)
        << "while he sits in the boat, the hand keeps returning to the button";
    frames(60);
    EXPECT_EQ(logged("Move to hand"), 3);
    EXPECT_TRUE(handAt(rowButton));

    click("RowButton");
    EXPECT_FALSE(hand().activeSelf()) << "gone as soon as the boat leaves bank 1";
    frames(100);
    auto& boat = comp<movboat>("Boat");
    boat.boatAtShore1 = true;  // back at bank 1: the hand still does not return
    frames(5);
    EXPECT_FALSE(hand().activeSelf());
}

// A demonstration's crossing is not the player's: the hand steps aside while it plays and is
// back where it was, guiding again, once the player's level is back.
TEST_F(Tutorial, TheFirstLevelsHandIsBackWhereItWasAfterAHint) {
    play(1);
    Vec3 start = hand().position();
    AdManager::Instance(world())->OnRewardedFinished(true);
    wait(0.4);
    InputController::ONNEXTHINT.in(world()).raise();  // the boatman boards: the hand would glide
    frames(5);
    EXPECT_FALSE(hand().activeSelf());
    InputController::ONNEXTHINT.in(world()).raise();  // and crosses: the hand would go for good
    wait(1.6);
    EXPECT_FALSE(hand().activeSelf());
    InputController::ONSTOP.in(world()).raise();
    frames(2);
    EXPECT_TRUE(hand().activeSelf());
    EXPECT_TRUE(handAt(start));
    frames(60);
    EXPECT_TRUE(handAt(start)) << "nobody is aboard: the hand waits";
    tap("Boatman");
    EXPECT_GT(glideTo(obj("RowTarget").position()), 0);
    row();
    frames(1);
    EXPECT_FALSE(hand().activeSelf());
}

TEST_F(Tutorial, TheNextButtonHidesTheHandAndTheLevelLetsGoOfTheEvent) {
    std::size_t before = levelmanager1::Onnextclick.in(world()).size();
    play(1);
    EXPECT_EQ(levelmanager1::Onnextclick.in(world()).size(), before + 1);
    levelmanager1::Onnextclick.in(world()).raise();
    EXPECT_FALSE(hand().activeSelf());
    levelmanager1::instance(world())->backbutton();
    frames(1);
    EXPECT_EQ(levelmanager1::Onnextclick.in(world()).size(), before);
}

TEST_F(Tutorial, TheSecondLevelsHandFollowsTheSixSteps) {
    play(2);
    auto pos = [&](const char* name) { return obj(name).position(); };
    // The finger points from below a character, clear of its face.
    auto under = [&](const char* name) { return pos(name) + Vec3{0, -0.9f, 0}; };
    Vec3 start = hand().position();
    frames(30);
    EXPECT_TRUE(handAt(start));
    EXPECT_TRUE(handAt(under("Boatman"))) << "it starts pointing at the first one to tap";

    tap("Boatman");
    EXPECT_NEAR(glideTo(under("Girl")), 60, 2);
    tap("Girl");
    EXPECT_NEAR(glideTo(pos("RowTarget")), 60, 2);
    // The crossing sends the hand back to the girl, and it rides along with her.
    click("RowButton");
    EXPECT_EQ(logged("Move to hand step3 is true"), 1);
    frames(60);
    Vec3 hp = hand().position(), g = under("Girl");
    EXPECT_LT(std::hypot(hp.x - g.x, hp.y - g.y), 0.05) << "with her, mid-river";
    frames(30);
    EXPECT_TRUE(handAt(under("Girl"))) << "she has arrived, and so has the hand";
    EXPECT_GT(std::hypot(pos("Girl").x - start.x, pos("Girl").y - start.y), 3.0);
    tap("Girl");
    EXPECT_EQ(obj("Girl").parent(), &obj("Shore2"));
    EXPECT_NEAR(glideTo(pos("RowTarget")), 60, 2);
    // The boat counts as at bank 1 as soon as it sets off back there.
    click("RowButton");
    EXPECT_EQ(logged("Move to hand step5 is true"), 1);
    EXPECT_NEAR(glideTo(under("Boy")), 60, 2);
    frames(40);
    tap("Boy");
    EXPECT_NEAR(glideTo(pos("RowTarget")), 60, 2);
    frames(1);
    EXPECT_EQ(logged("Move to hand step6 is true"), 2) << "step 6 keeps the hand on the row button";
    EXPECT_TRUE(hand().activeSelf()) << "this tutorial never hides the hand";

    const char* lines[] = {"Move to hand", "Move to hand step2 is true",
                           "Move to hand step3 is true", "Move to hand step4 is true",
                           "Move to hand step5 is true"};
    for (auto l : lines) EXPECT_EQ(logged(l), 1) << l;
    auto& h = comp<helperlevel2>("Level2");
    EXPECT_FALSE(h.step1 || h.step2 || h.step3 || h.step4 || h.step5);
    EXPECT_TRUE(h.step6);

    row();
    wait(2.5);
    ASSERT_EQ(GameManager::GetState(world()), GameStates::WinState);
    EXPECT_FALSE(hand().activeInHierarchy()) << "no hand under the win popup";
}

TEST_F(Tutorial, ASecondBoardingDuringTheFirstGlideWaitsForItsEnd) {
    play(2);
    tap("Boatman");
    frames(20);
    tap("Girl");  // already aboard: step 2 holds until the first glide ends
    Vec3 girl = obj("Girl").position() + Vec3{0, -0.9f, 0};  // the hand goes where she sits now
    int took = glideTo(girl, 60);
    ASSERT_GT(took, 0);
    EXPECT_EQ(logged("Move to hand step2 is true"), 0);
    frames(1);
    EXPECT_EQ(logged("Move to hand step2 is true"), 1)
        << "fires in the frame after the first glide completes";
    EXPECT_NEAR(glideTo(obj("RowTarget").position()), 60, 2);
}

}  // namespace
}  // namespace fl::test
