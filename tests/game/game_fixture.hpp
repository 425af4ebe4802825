#pragma once
// The real game headless: main scene and content from content/, a throwaway data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/game_app.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {

// The game's content with another level list in place of the shipped one: everything else
// is linked from the real content.
struct ContentWithLevelList {
    TempDir dir;
    explicit ContentWithLevelList(const std::string& listJson) {
        namespace fs = std::filesystem;
        const fs::path real = defaultContentDir();
        for (auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "levels") fs::create_symlink(e.path(), dir.path / e.path().filename());
        fs::create_directories(dir.path / "levels");
        for (auto& e : fs::directory_iterator(real / "levels"))
            if (e.path().filename() != "list.json") fs::create_symlink(e.path(), dir.path / "levels" / e.path().filename());
        std::ofstream(dir.path / "levels" / "list.json") << listJson;
    }
};

struct GameFixture : ::testing::Test {
    // Declared before app, so the directory outlives the game that uses it.
    TempDir data;
    std::unique_ptr<GameApp> app;

    void SetUp() override { boot(); }
    void TearDown() override { app.reset(); }
    // The game's content; a test may put another in its place before booting again.
    std::filesystem::path content = defaultContentDir();
    void boot() {
        AppOptions o;
        o.contentDir = content;
        o.dataDir = data.path;
        app.reset();
        app = std::make_unique<GameApp>(o);
        ASSERT_EQ(app->loadError(), "");
    }
    World& world() { return app->world(); }
    // The game's debug log, the same one across restarts.
    Log& log() { return app->log(); }
    RecordingAudioBackend& audio() { return static_cast<RecordingAudioBackend&>(world().audio()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().step();
    }
    void wait(double seconds) { world().advance(seconds); }
    Object& obj(const std::string& name) { return found(world().find(name, false), "object " + name); }
    template <class T>
    T& comp(const std::string& name) {
        return found(obj(name).getComponent<T>(), "such component on " + name);
    }
    // The level on screen, its boat, and a crossing by the row command through to the arrival.
    Object& level() { return found(levelmanager1::instance(world())->thisLevel.get(), "level on screen"); }
    movboat& boat() { return found(found(level().find("Boat"), "Boat in the level").getComponent<movboat>(), "movboat"); }
    // The level's hint and its characters by name.
    levelhint& hint() { return found(level().getComponent<levelhint>(), "hint on the level"); }
    CharacterMovement& ch(const std::string& name) {
        for (auto& e : hint().gamechar)
            if (e && e->name() == name) return found(e->getComponent<CharacterMovement>(), "character " + name);
        return found(static_cast<CharacterMovement*>(nullptr), "character " + name);
    }
    void cross() {
        InputController::ONRUN.in(world()).raise();
        wait(1.6);
    }
    // Plays the level's stored solution as a player would, one step a frame, to its end.
    void playStoredSolution() {
        for (auto& s : std::vector(hint().steps)) {
            if (s.type == StepType::BoatMovement) {
                cross();
            } else if (s.character) {
                s.character->MoveCharacter();
                frames(1);
            }
        }
        wait(1.5);
    }
    void tap(const std::string& name) {
        world().queueTap(obj(name));
        frames(1);
    }
    void click(const std::string& name) {
        Object* o = world().find(name, true);
        ASSERT_NE(o, nullptr) << name << " is not visible";
        auto* b = o->getComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        Ref<Button> rb(b);
        world().queueInput([rb] {
            if (rb) rb->click();
        });
        frames(1);
    }
};

}  // namespace fl::test
