// The scene is the oracle of the value: on every shipped level, crossings the value can reach
// are played through the real game, frame by frame as a player's would be, and must come out
// with the same verdict, the same arrival, the same reasons written and the same reason shown.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/core/check.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

// Small levels are compared crossing for crossing; big ones by a seeded sample of this many,
// enough to meet every rule's verdicts and small enough for the sanitizer builds. The made
// levels repeat the rule kinds of the hand-made ones (and the maker is proved on its own), so
// a smaller sample of each keeps the whole list within the sanitizer builds' time.
constexpr std::size_t kSample = 160;
constexpr std::size_t kMadeSample = 48;
constexpr int kHandMade = 25;

// The levels of the shipped list, read from the file itself: the cases are made before any
// game can start.
int shippedLevels() {
    std::ifstream in(std::string(FERRY_CONTENT_DIR) + "/levels/list.json");
    const auto list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded()) return kHandMade;
    for (auto& c : list["components"])
        if (c.value("type", "") == "DataLevels") return static_cast<int>(c["lsLevel"].size());
    return kHandMade;
}

std::size_t sampleOf(int level) {
    return level <= kHandMade ? kSample : kMadeSample;
}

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
    const std::size_t sample = sampleOf(GetParam());
    const Agreement a =
        compareWithScene(app, GetParam(), sample, 2027u + static_cast<std::uint32_t>(GetParam()));
    std::string diffs;
    for (std::size_t i = 0; i < a.differences.size() && i < 12; ++i) diffs += "\n  " + a.differences[i];
    EXPECT_TRUE(a.differences.empty()) << a.differences.size() << " differences:" << diffs;
    EXPECT_EQ(a.compared, std::min(a.crossings, sample));
    RecordProperty("reachable_crossings", static_cast<int>(a.crossings));
    RecordProperty("compared", static_cast<int>(a.compared));
    // Every level can be won, and the first crossing that wins is among the reachable ones.
    EXPECT_GT(a.crossings, 0u);
    EXPECT_GT(a.outcomes.count("goes") + a.outcomes.count("won"), 0u);
}

// The optimum, found again by the scene: a breadth-first search whose every crossing is played
// through the game (the checker's own oracle), against the value's search that `check` runs.
// Levels larger than this many value positions are left to the sampled crossings above: the
// scene's search of them would take minutes under the sanitizers.
constexpr std::size_t kSceneSearchPositions = 60;

TEST_P(ValueAgainstScene, TheScenesSearchFindsTheSameOptimum) {
    CheckSettings quick;
    quick.playStored = false;
    quick.checkTexts = false;
    const LevelCheck value = checkLevel(app, GetParam(), quick);
    ASSERT_TRUE(value.optimum.has_value());
    if (value.positions > kSceneSearchPositions) return;  // sampled above
    quick.onScene = true;
    const LevelCheck scene = checkLevel(app, GetParam(), quick);
    ASSERT_TRUE(scene.optimum.has_value()) << scene.faults.size();
    EXPECT_EQ(*scene.optimum, *value.optimum);
    RecordProperty("scene_situations", static_cast<int>(scene.situations));
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ValueAgainstScene, ::testing::Range(1, shippedLevels() + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace fl::test
