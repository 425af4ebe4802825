// The frame every rule shares: whatever a rule does at its start, it is attached and judges.
#include <gtest/gtest.h>

#include "game/rules/RuleFrame.hpp"
#include "game/world/movboat.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

// A rule with start-up of its own that calls nothing of the frame: start() is final, so what
// used to be a start() override without the base call can only be this.
struct CountingRule : RuleFrame {
    int started = 0, judged = 0;
    void onStart() override { ++started; }
    void onBoatMoved() override { ++judged; }
};

struct RuleStart : WorldFixture {};

TEST_F(RuleStart, ARuleWithItsOwnStartIsJudgedAfterEveryCrossingAndOnlyOnceAttached) {
    auto* rule = world->createObject("Rule").addComponent<CountingRule>();
    frames(1);
    EXPECT_EQ(rule->started, 1);
    movboat::OnBoatMoved.in(*world).raise();
    movboat::OnBoatMoved.in(*world).raise();
    EXPECT_EQ(rule->judged, 2);

    // Disabled and enabled again, it stays quiet, as every rule does.
    rule->setEnabled(false);
    rule->setEnabled(true);
    frames(1);
    movboat::OnBoatMoved.in(*world).raise();
    EXPECT_EQ(rule->judged, 2);
    EXPECT_EQ(rule->started, 1);
}

}  // namespace
}  // namespace fl::test
