// The checker passes quickly over frames in which nothing is due; on every shipped level its
// judgements must be those of the game running every frame in full.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/core/check.hpp"
#include "engine/data/typeinfo.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

class CheckerFrames : public ::testing::TestWithParam<int> {
protected:
    AppOptions app;
    TempDir data;
    CheckSettings quick;
    void SetUp() override {
        app.contentDir = FERRY_CONTENT_DIR;
        app.dataDir = data.path;
        if (GetParam() > levelCount(app)) GTEST_SKIP() << "the level list has no level " << GetParam();
        quick.playStored = false;
        quick.checkTexts = false;
        quick.onScene = true;  // the frames are the scene's: the value has none
    }
    static void expectSameJudgements(const LevelCheck& a, const LevelCheck& b) {
        EXPECT_EQ(a.faults, b.faults);
        EXPECT_GT(a.judged, 0);
        EXPECT_EQ(a.judged, b.judged);
        EXPECT_EQ(a.trace, b.trace) << "a crossing was judged differently, or in another frame";
        EXPECT_EQ(a.optimum, b.optimum);
        EXPECT_EQ(a.reasonKeys, b.reasonKeys);
        ASSERT_EQ(a.solution.size(), b.solution.size());
        for (std::size_t i = 0; i < a.solution.size(); ++i)
            EXPECT_EQ(a.solution[i].passengers, b.solution[i].passengers);
    }
};

TEST_P(CheckerFrames, QuickFramesJudgeEveryCrossingAsPlainFramesDo) {
    CheckSettings plain = quick;
    plain.plainFrames = true;
    expectSameJudgements(checkLevel(app, GetParam(), quick), checkLevel(app, GetParam(), plain));
}

// After a loss the checker only builds the level again; the game's full load must judge alike.
TEST_P(CheckerFrames, ALevelBuiltAgainJudgesAsTheGamesOwnLoadDoes) {
    CheckSettings reload = quick;
    reload.reloadEachTime = true;
    expectSameJudgements(checkLevel(app, GetParam(), quick), checkLevel(app, GetParam(), reload));
}

// An update without a declaration keeps every frame in full: the checker would still be right,
// but many times slower. Every component type the shipped content uses is looked at.
TEST(CheckerFramesDeclarations, EveryPerFrameTypeOfTheContentSaysWhenItRests) {
    const std::regex typeField("\"type\"\\s*:\\s*\"([A-Za-z0-9_]+)\"");
    std::set<std::string> seen;
    for (auto& e : std::filesystem::recursive_directory_iterator(FERRY_CONTENT_DIR)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), typeField), end; m != end; ++m) {
            const TypeInfo* t = typeRegistry().find((*m)[1].str());
            if (!t || !seen.insert(t->name).second) continue;
            EXPECT_TRUE(!t->updates || t->resting) << t->name << " updates every frame but does not declare when it rests";
        }
    }
    EXPECT_GT(seen.size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CheckerFrames, ::testing::Range(1, 26),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace fl::test
