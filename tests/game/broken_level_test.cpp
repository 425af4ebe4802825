// A level file broken on the player's machine: the game goes back to the map and says so,
// instead of leaving an empty scene behind and counting the level as reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/GameCanvas.hpp"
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

// The managers a level works through are found when it loads. A scene that has lost one (here
// the move counter) refuses the level the same way, naming the object and the manager, where
// the boat once rowed on without counting.
TEST(BrokenLevel, ALevelWhoseManagerIsMissingIsRefusedByName) {
    TempDir data;
    AppOptions o;
    o.contentDir = FERRY_CONTENT_DIR;
    o.dataDir = data.path;
    GameApp app(o);
    ASSERT_EQ(app.loadError(), "");
    World& w = app.world();
    auto* lm = levelmanager1::instance(w).get();
    ASSERT_NE(lm, nullptr);
    w.destroy(w.find("GameCanvas", false));  // hidden on the map
    w.step();
    ASSERT_FALSE(GameCanvas::instance(w));
    app.log().clear();
    lm->LevelLoader(2);
    w.advance(0.5);

    EXPECT_FALSE(lm->thisLevel);
    EXPECT_EQ(GameManager::GetState(w), GameStates::levelsstate);
    EXPECT_NE(w.find("LevelBroken"), nullptr) << "the note is shown on the map";
    EXPECT_FALSE(w.settings().hasKey("lastlevelplayed"))
        << "the refused level is not recorded as played";
    std::vector<std::string> refused;
    for (auto& line : app.log().lines())
        if (line.rfind("template error: ", 0) == 0) refused.push_back(line);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(
        refused[0].find(
            "levels/Level2.json: Level2/Boat: movboat needs GameCanvas, which neither the scene "
            "nor this file has"),
        std::string::npos)
        << refused[0];
}

// A main scene without a manager its own components need does not start.
TEST(BrokenLevel, AMainSceneWithoutAManagerDoesNotStart) {
    TempDir content, data;
    const fs::path real = FERRY_CONTENT_DIR;
    for (auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), content.path / e.path().filename());
    fs::create_directories(content.path / "scenes");
    std::string scene;
    {
        std::ifstream in(real / "scenes/main.json");
        scene.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string manager = "{\"type\": \"AdManager\"}";
    const auto at = scene.find(manager);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, manager.size(), "{\"type\": \"hintcanvas\"}");
    { std::ofstream(content.path / "scenes/main.json") << scene; }

    AppOptions o;
    o.contentDir = content.path;
    o.dataDir = data.path;
    GameApp app(o);
    EXPECT_NE(app.loadError().find("scenes/main.json: Main/"), std::string::npos)
        << app.loadError();
    EXPECT_NE(app.loadError().find(" needs AdManager, which neither the scene nor this file has"),
              std::string::npos)
        << app.loadError();
}

}  // namespace
}  // namespace fl::test
