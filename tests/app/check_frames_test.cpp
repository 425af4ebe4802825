// The checker passes quickly over frames in which nothing is due; on every shipped level its
// judgements must be those of the game running every frame in full.
#include <gtest/gtest.h>

#include "app/core/check.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

class CheckerFrames : public ::testing::TestWithParam<int> {};

TEST_P(CheckerFrames, QuickFramesJudgeEveryCrossingAsPlainFramesDo) {
    AppOptions app;
    app.contentDir = FERRY_CONTENT_DIR;
    TempDir data;
    app.dataDir = data.path;
    const int level = GetParam();
    if (level > levelCount(app)) GTEST_SKIP() << "the level list has no level " << level;
    CheckSettings quick;
    quick.playStored = false;
    quick.checkTexts = false;
    CheckSettings plain = quick;
    plain.plainFrames = true;
    LevelCheck a = checkLevel(app, level, quick);
    LevelCheck b = checkLevel(app, level, plain);
    EXPECT_EQ(a.faults, b.faults);
    EXPECT_GT(a.judged, 0);
    EXPECT_EQ(a.judged, b.judged);
    EXPECT_EQ(a.trace, b.trace) << "a crossing was judged differently, or in another frame";
    EXPECT_EQ(a.optimum, b.optimum);
    EXPECT_EQ(a.reasonKeys, b.reasonKeys);
    ASSERT_EQ(a.solution.size(), b.solution.size());
    for (std::size_t i = 0; i < a.solution.size(); ++i) EXPECT_EQ(a.solution[i].passengers, b.solution[i].passengers);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CheckerFrames, ::testing::Range(1, 26),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace fl::test
