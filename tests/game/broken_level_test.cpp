// A level file broken on the player's machine: the game goes back to the map and says so,
// instead of leaving an empty scene behind and counting the level as reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/ui.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

TEST(BrokenLevel, LeavesThePlayerOnTheMapWithANoteAndTheProgressAsItWas) {
    // The shipped content with level 2's file replaced by one whose name is not a text.
    TempDir content, data;
    const fs::path real = FERRY_CONTENT_DIR;
    for (auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), content.path / e.path().filename());
    fs::create_directories(content.path / "levels");
    for (auto& e : fs::directory_iterator(real / "levels"))
        if (e.path().filename() != "Level2.json") fs::create_symlink(e.path(), content.path / "levels" / e.path().filename());
    { std::ofstream(content.path / "levels/Level2.json") << R"({"name": {"first": "Level2"}, "children": []})"; }

    AppOptions o;
    o.contentDir = content.path;
    o.dataDir = data.path;
    o.templateErrorsToStderr = true;
    GameApp app(o);
    ASSERT_EQ(app.loadError(), "");
    World& w = app.world();
    auto* lm = levelmanager1::instance(w).get();
    ASSERT_NE(lm, nullptr);
    lm->LevelLoader(1);
    w.advance(1.0);
    Ref<Object> first = lm->thisLevel;
    ASSERT_TRUE(first);
    ASSERT_EQ(w.settings().getInt("maxunlockedlevel", 0), 1);

    app.log().clear();
    testing::internal::CaptureStderr();
    lm->OnNext();  // the win popup's next button
    w.advance(0.5);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(first) << "the previous level is gone";
    EXPECT_FALSE(lm->thisLevel);
    EXPECT_EQ(GameManager::GetState(w), GameStates::levelsstate);
    Object* note = w.find("LevelBroken");
    ASSERT_NE(note, nullptr) << "the note is shown on the map";
    EXPECT_EQ(note->getComponent<Text>()->text, "This level could not be opened. Please choose another one.");
    EXPECT_EQ(w.settings().getInt("maxunlockedlevel", 0), 1) << "a broken level unlocks nothing";
    EXPECT_EQ(w.settings().getInt("lastlevelplayed", 0), 1);
    const std::string why = "levels/Level2.json: ?: \"name\": expected a text, got {\"first\":\"Level2\"}";
    EXPECT_NE(err.find("ferrylogic: template error: " + why), std::string::npos) << err;
    bool logged = false;
    for (auto& line : app.log().lines()) logged = logged || line == "template error: " + why;
    EXPECT_TRUE(logged);

    // The next level that loads takes the note away.
    lm->LevelLoader(3);
    w.advance(0.5);
    EXPECT_TRUE(lm->thisLevel);
    EXPECT_EQ(w.find("LevelBroken"), nullptr);
}

}  // namespace
}  // namespace fl::test
