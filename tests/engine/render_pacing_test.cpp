// The window's pace: a still picture is not drawn again until something changes, a picture
// with the river's current is drawn a few times a second, anything moving at the full rate.
#include <gtest/gtest.h>

#include "app/window/frame_pacer.hpp"

namespace fl::test {
namespace {

// Pictures drawn in `seconds` of a loop that wakes when the pacer says, with `activity` found
// in every frame after the first.
int picturesIn(double seconds, const FramePacer::Activity& activity) {
    FramePacer pacer(0);
    double t = 0;
    int drawn = 0, wakes = 0;
    FramePacer::Activity first = activity;
    first.changed = true;
    for (bool start = true; t < seconds; start = false) {
        if (pacer.shouldDraw(t, start ? first : activity)) {
            pacer.drawn(t);
            ++drawn;
        }
        int wait = pacer.waitMillis(t);
        t += wait > 0 ? wait / 1000.0 : FramePacer::kActiveFrameSeconds;
        EXPECT_LT(++wakes, 100000) << "the loop spins";
    }
    return drawn;
}

TEST(Pacing, AStillPictureIsNotDrawnAgain) {
    EXPECT_LE(picturesIn(10, {}), 1 + static_cast<int>(FramePacer::kLingerSeconds * 60) + 1);
}

TEST(Pacing, TheLoopWakesAFewTimesASecondWhileNothingMoves) {
    FramePacer pacer(0);
    pacer.shouldDraw(0, {.changed = true});
    pacer.drawn(0);
    double t = 1;  // past the linger time
    pacer.shouldDraw(t, {});
    int wait = pacer.waitMillis(t);
    EXPECT_GE(wait, 200) << "not a busy wait";
    EXPECT_LE(wait, 250) << "the world is still looked at";
}

TEST(Pacing, TheRiverIsDrawnAFewTimesASecondAndMovementAtFullRate) {
    int flowing = picturesIn(10, {.flowing = true});
    EXPECT_GE(flowing, 35);
    EXPECT_LE(flowing, 45 + 20);
    int moving = picturesIn(2, {.changed = true});
    EXPECT_GE(moving, 115);
}

}  // namespace
}  // namespace fl::test
