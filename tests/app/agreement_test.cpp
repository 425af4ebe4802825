// The scene is the oracle of the value: on every shipped level, crossings the value can reach
// are played through the real game, frame by frame as a player's would be, and must come out
// with the same verdict, the same arrival, the same reasons written and the same reason shown.
#include <gtest/gtest.h>

#include "app/core/check.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

// Small levels are compared crossing for crossing; big ones by a seeded sample of this many,
// enough to meet every rule's verdicts and small enough for the sanitizer builds.
constexpr std::size_t kSample = 160;

class ValueAgainstScene : public ::testing::TestWithParam<int> {
protected:
    AppOptions app;
    TempDir data;
    void SetUp() override {
        app.contentDir = FERRY_CONTENT_DIR;
        app.dataDir = data.path;
        if (GetParam() > levelCount(app)) GTEST_SKIP() << "the level list has no level " << GetParam();
    }
};

TEST_P(ValueAgainstScene, EveryComparedCrossingIsJudgedAlike) {
    const Agreement a = compareWithScene(app, GetParam(), kSample, 2027u + static_cast<std::uint32_t>(GetParam()));
    std::string diffs;
    for (std::size_t i = 0; i < a.differences.size() && i < 12; ++i) diffs += "\n  " + a.differences[i];
    EXPECT_TRUE(a.differences.empty()) << a.differences.size() << " differences:" << diffs;
    EXPECT_EQ(a.compared, std::min(a.crossings, kSample));
    RecordProperty("reachable_crossings", static_cast<int>(a.crossings));
    RecordProperty("compared", static_cast<int>(a.compared));
    // Every level can be won, and the first crossing that wins is among the reachable ones.
    EXPECT_GT(a.crossings, 0u);
    EXPECT_GT(a.outcomes.count("goes") + a.outcomes.count("won"), 0u);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ValueAgainstScene, ::testing::Range(1, 26),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace fl::test
