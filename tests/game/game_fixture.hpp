/*
 * Boots the complete game for each test and gives short ways to find objects, pass time and act as
 * the player. Lookups go through found(), which turns a null into an exception, so a wrong name
 * ends one test and not the whole run.
 */
#pragma once
// The real game headless: main scene and content from content/, a throwaway data directory.
#include <gtest/gtest.h>

#include <memory>

#include "app/core/game_app.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {

struct GameFixture : ::testing::Test {
    // Declared before app, so the directory outlives the game that uses it.
    TempDir data;
    std::unique_ptr<GameApp> app;

    void SetUp() override { boot(); }
    void TearDown() override { app.reset(); }
    void boot() {
        AppOptions o;
        o.contentDir = defaultContentDir();
        o.dataDir = data.path;
        // The old game must be gone before a new one opens the same data directory; assigning
        // alone would build the new one first.
        app.reset();
        app = std::make_unique<GameApp>(o);
        // Inside a helper this only leaves boot(); a test that calls boot() itself carries on
        // after a failure.
        ASSERT_EQ(app->loadError(), "");
    }
    World& world() { return app->world(); }
    // The cast is unchecked and relies on the headless game using the recording backend.
    RecordingAudioBackend& audio() { return static_cast<RecordingAudioBackend&>(world().audio()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().step();
    }
    void wait(double seconds) { world().advance(seconds); }
    // Passing false also finds hidden objects, which checks on closed popups need.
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
        // Searches the hint's own list and skips empty entries, so a character outside that list
        // isn't found.
        for (auto& e : hint().gamechar)
            if (e && e->name() == name) return found(e->getComponent<CharacterMovement>(), "character " + name);
        return found(static_cast<CharacterMovement*>(nullptr), "character " + name);
    }
    void cross() {
        // A crossing is still under way after 0.5 seconds and has arrived after 1.6.
        InputController::ONRUN.in(world()).raise();
        wait(1.6);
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
        // The click runs in the next frame's input; the Ref covers a button destroyed before then.
        world().queueInput([rb] {
            if (rb) rb->click();
        });
        frames(1);
    }
};

}  // namespace fl::test
