// Two games in one process, as the level checker runs them: each world has its own data
// directory, log, game statics, event subscribers and services, and neither sees the other's.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/core/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/services/analytics.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

// Every level start the analytics component hands to the progress service.
struct CountingProgress : ProgressAnalyticsService {
    int custom = 0;
    void customEvent(const std::string&, const std::string&) override { ++custom; }
    void customEvent(const std::string&, const TextFields&) override { ++custom; }
    void progressionEvent(ProgressionStatus, const std::string&, const std::string&) override {}
    void adEvent(AdEventType, const std::string&) override {}
};

struct Game {
    TempDir data;
    std::unique_ptr<GameApp> app;
    Game() {
        AppOptions o;
        o.contentDir = defaultContentDir();
        o.dataDir = data.path;
        app = std::make_unique<GameApp>(o);
    }
    World& world() { return app->world(); }
    Object& find(const std::string& name) {
        Object* o = world().find(name, false);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    int moves() { return GameCanvas::instance(world()) ? GameCanvas::instance(world())->moves : -1; }
    int sent(const std::string& name) {
        int n = 0;
        for (auto& e : Analytics_Controller::sent(world())) n += e.name == name;
        return n;
    }
};

void interleave(Game& a, Game& b, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        a.world().step();
        b.world().step();
    }
}

std::size_t lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::size_t n = 0;
    for (std::string l; std::getline(in, l);) ++n;
    return n;
}

TEST(TwoGames, SideBySideNeitherSeesTheOthersStateLogEventsOrServices) {
    Game a, b;
    ASSERT_EQ(a.app->loadError(), "");
    ASSERT_EQ(b.app->loadError(), "");
    ASSERT_NE(levelmanager1::instance(a.world()).get(), levelmanager1::instance(b.world()).get());
    auto progressA = std::make_shared<CountingProgress>();
    installAnalyticsServices(a.world(), std::make_shared<LocalAnalytics>(a.data.path / "analytics"), progressA);

    // Both open level 1 and close its rules, frames interleaved; A's player boards the boatman
    // and rows, B's waits.
    levelmanager1::instance(a.world())->LevelLoader(1);
    interleave(a, b, 0.2);
    const int customOfA = progressA->custom;
    EXPECT_GT(customOfA, 0) << "A's level start reached the service A was given";
    levelmanager1::instance(b.world())->LevelLoader(1);
    interleave(a, b, 0.3);
    EXPECT_EQ(progressA->custom, customOfA) << "B's level start did not";
    EXPECT_EQ(a.sent("levelStarted"), 1);
    EXPECT_EQ(b.sent("levelStarted"), 1);
    const std::size_t fromA = a.world().log().size(), fromB = b.world().log().size();
    a.find("Boatman").getComponent<CharacterMovement>()->MoveCharacter();
    interleave(a, b, 0.1);
    InputController::ONRUN.in(a.world()).raise();
    interleave(a, b, 2);

    EXPECT_EQ(a.moves(), 1);
    EXPECT_EQ(b.moves(), 0) << "A's row command is not heard in B";
    EXPECT_FALSE(a.find("Boat").getComponent<movboat>()->boatAtShore1);
    EXPECT_TRUE(b.find("Boat").getComponent<movboat>()->boatAtShore1);
    EXPECT_TRUE(a.world().log().contains("MoveCondition()", fromA));
    EXPECT_FALSE(b.world().log().contains("MoveCondition()", fromB)) << "A's lines are in A's log only";

    // A switches to Hindi: its settings, labels and library change; B's stay English.
    LocalizationManager::instance(a.world())->setlanguage("Hindi");
    interleave(a, b, 0.1);
    EXPECT_EQ(a.world().settings().getString("language", ""), "Hindi");
    EXPECT_NE(b.world().settings().getString("language", ""), "Hindi");
    EXPECT_EQ(Localization::current(a.world())->language(), "Hindi");
    EXPECT_EQ(Localization::current(b.world())->language(), "English");
    EXPECT_EQ(a.sent("language_change"), 1);
    EXPECT_EQ(b.sent("language_change"), 0);

    // A's boatman alone on the far bank wins level 1; B still shows the level's rules. B's
    // files are its own, and A runs on once B has quit.
    EXPECT_EQ(GameManager::GetState(a.world()), GameStates::WinState);
    EXPECT_EQ(GameManager::GetState(b.world()), GameStates::RuleState);
    b.app.reset();
    a.world().step();
    EXPECT_EQ(lines(a.data.path / "analytics" / "progress.jsonl"), 0u) << "A's progress went to its double";
    EXPECT_GT(lines(b.data.path / "analytics" / "progress.jsonl"), 0u) << "B wrote its own data directory";
    EXPECT_EQ(a.moves(), 1);
}

}  // namespace
}  // namespace fl::test
