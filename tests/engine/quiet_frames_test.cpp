// Frames in which nothing is due may pass quickly: stepUntilDue must leave the world exactly
// as the same number of step() calls would.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/collider.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world_config.hpp"
#include "engine/data/registry.hpp"
#include "engine/tween/tween_system.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

std::ostringstream& trace() {
    static std::ostringstream t;
    return t;
}

void note(World& w, const std::string& what) { trace() << w.frameCount() << '@' << w.time() << ' ' << what << '\n'; }

// Watches a mover: acts in its update only once the mover stands at its goal, and says so
// through its declaration, so the frames of the journey may pass quickly.
class QuietWatcher : public Component {
public:
    Ref<Object> mover;
    Vec3 goal{6, 0, 0};
    bool seen = false;
    void update() override {
        if (!mover || seen || mover->position() != goal) return;
        seen = true;
        note(world(), "at the goal");
    }
    bool resting() const { return !mover || seen || mover->position() != goal; }
};

// Lights in its first update after each time it is switched on.
class QuietLamp : public Component {
public:
    bool due = false;
    void onEnable() override { due = true; }
    void update() override {
        if (!due) return;
        due = false;
        note(world(), "lamp lit");
    }
    bool resting() const { return !due; }
};

// An update that changes something every frame, declared resting all the same: only the
// number of its calls shows which frames were run in full.
class QuietCounter : public Component {
public:
    int updates = 0;
    void update() override { ++updates; }
    bool resting() const { return true; }
};

// Per-frame work that declares nothing: no frame may pass quickly while it is active.
class RestlessCounter : public Component {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// Hears overlap starts; sends the mover off with a tween, a delayed call and a routine.
class QuietDriver : public Component {
public:
    Ref<Object> mover, lamp;
    void onCollisionEnter2D(Object& other) override { note(world(), "overlap " + other.name()); }
    void Go() {
        world().tweens().moveTo(*mover, {6, 0, 0}, 1.5).onComplete([this] { note(world(), "arrived"); });
        world().tweens().scaleTo(object(), 2, 1.0).onComplete([this] {
            note(world(), "grown");
            if (lamp) lamp->setActive(true);
        });
        invokeFn(0.75, [this] { note(world(), "halfway at " + std::to_string(mover->position().x)); });
        startRoutine(wander());
    }
    Routine wander() {
        co_await WaitSeconds{0.4};
        note(world(), "routine");
        co_await NextFrame{};
        note(world(), "routine next frame");
    }
};

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

FL_REGISTER(QuietWatcher, "", [](auto& t) {
    t.field("mover", &QuietWatcher::mover);
    t.restsWhen(&QuietWatcher::resting);
});
FL_REGISTER(QuietLamp, "", [](auto& t) { t.restsWhen(&QuietLamp::resting); });
FL_REGISTER(QuietCounter, "", [](auto& t) { t.restsWhen(&QuietCounter::resting); });
FL_REGISTER(RestlessCounter, "", [](auto&) {});
FL_REGISTER(QuietDriver, "", [](auto& t) { t.field("mover", &QuietDriver::mover); });
const bool registered =
    (flRegister_QuietWatcher(), flRegister_QuietLamp(), flRegister_QuietCounter(), flRegister_RestlessCounter(), flRegister_QuietDriver(), true);

struct Outcome {
    std::string trace;
    Vec3 moverAt;
    long frames = 0;
    double time = 0;
    int counterUpdates = 0;
};

// The scene: a mover with a collider crossing to a wall with a collider, a driver, a watcher
// and a counter; optionally a restless component.
Outcome play(bool quick, bool restless) {
    TempDir data;
    WorldConfig cfg;
    cfg.contentDir = fixtures();
    cfg.dataDir = data.path;
    World w(std::move(cfg));
    trace().str("");
    Object& mover = w.createObject("Mover");
    mover.addComponent<BoxCollider2D>();
    Object& wall = w.createObject("Wall");
    wall.setPosition({6, 0, 0});
    wall.addComponent<BoxCollider2D>();
    auto* driver = wall.addComponent<QuietDriver>();
    driver->mover = Ref<Object>(&mover);
    Object& lamp = w.createObject("Lamp");
    lamp.addComponent<QuietLamp>();
    driver->lamp = Ref<Object>(&lamp);
    Object& eye = w.createObject("Eye");
    eye.addComponent<QuietWatcher>()->mover = Ref<Object>(&mover);
    auto* counter = eye.addComponent<QuietCounter>();
    if (restless) eye.addComponent<RestlessCounter>();
    w.step();
    lamp.setActive(false);  // started already: switched on again, it does not start again
    driver->Go();
    const long total = 4 * 60;
    if (quick)
        for (long ran = 0; ran < total;) ran += w.stepUntilDue(total - ran);
    else
        for (long i = 0; i < total; ++i) w.step();
    return {trace().str(), mover.position(), w.frameCount(), w.time(), counter->updates};
}

TEST(QuietFrames, PassingQuietFramesQuicklyEndsWhereEveryFrameWouldHave) {
    for (bool restless : {false, true}) {
        Outcome plain = play(false, restless);
        Outcome quick = play(true, restless);
        EXPECT_EQ(quick.trace, plain.trace) << "restless " << restless;
        EXPECT_EQ(quick.moverAt, plain.moverAt);
        EXPECT_EQ(quick.frames, plain.frames);
        EXPECT_EQ(quick.time, plain.time);
        // Every event of the scene happened, in the frame it was due.
        for (const char* what : {"routine\n", "routine next frame\n", "halfway at", "overlap Mover", "arrived\n",
                                 "at the goal", "lamp lit"})
            EXPECT_NE(plain.trace.find(what), std::string::npos) << what << " in\n" << plain.trace;
        EXPECT_LT(plain.trace.find("grown"), plain.trace.rfind("lamp lit")) << "the lamp lights again";
    }
}

TEST(QuietFrames, OnlyFramesWithNothingDueAreShortened) {
    Outcome plain = play(false, false);
    Outcome quick = play(true, false);
    EXPECT_EQ(plain.counterUpdates, 4 * 60 + 1);
    EXPECT_LT(quick.counterUpdates, 30) << "most frames passed without their update phase";
    EXPECT_GT(quick.counterUpdates, 4) << "the frames with something due ran in full";
    Outcome restless = play(true, true);
    EXPECT_EQ(restless.counterUpdates, 4 * 60 + 1) << "per-frame work that declares nothing keeps every frame";
}

}  // namespace
}  // namespace fl::test
