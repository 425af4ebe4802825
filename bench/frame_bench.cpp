// How long a level takes to build, and what a frame of a busy level costs headless.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/audio/audio.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"
#include "engine/data/registry.hpp"
#include "engine/tween/tween_system.hpp"

namespace {

// A character that paces along its bank, bobs with a routine and slides with tweens: the
// kinds of per-frame work game components do.
class BenchWalker : public fl::Component {
public:
    float speed = 1;
    fl::Ref<fl::Object> buddy;
    int turns = 0;

    void start() override { startRoutine(Bob()); }
    void update() override {
        auto p = object().localPosition();
        p.x += speed * static_cast<float>(world().deltaTime()) * (turns % 2 ? -1.0f : 1.0f);
        object().setLocalPosition(p);
        if (world().frameCount() % 90 == 0) Turn();
    }
    void Turn() {
        ++turns;
        if (buddy) world().tweens().scaleTo(*buddy, turns % 2 ? 1.2f : 1.0f, 0.3);
    }

private:
    fl::Routine Bob() {
        for (;;) {
            co_await fl::WaitSeconds{0.25};
            if (buddy) buddy->setActive(!buddy->activeSelf());
            co_await fl::NextFrame{};
        }
    }
};

FL_REGISTER(BenchWalker, "", [](auto& t) {
    t.field("speed", &BenchWalker::speed);
    t.field("buddy", &BenchWalker::buddy);
    t.op("Turn", &BenchWalker::Turn);
});
// This program is linked from its own files, so the benchmark's types can register as it starts.
const bool registered = (flRegister_BenchWalker(), true);

struct BenchWorld {
    std::filesystem::path data;
    std::unique_ptr<fl::World> world;
    BenchWorld() {
        std::random_device rd;
        data = std::filesystem::temp_directory_path() / ("ferry-bench-" + std::to_string(rd()));
        fl::WorldConfig cfg;
        cfg.contentDir = FERRY_BENCH_CONTENT;
        cfg.dataDir = data;
        world = std::make_unique<fl::World>(std::move(cfg));
    }
    ~BenchWorld() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

fl::Object& mustInstantiate(fl::World& w, const char* path) {
    try {
        return *w.instantiateOrThrow(path);
    } catch (const fl::LoadError& e) {
        throw std::runtime_error(e.what());
    }
}

// Checking and building a level of 24 prefab characters and a canvas of 16 UI elements.
void InstantiateLevel(benchmark::State& state) {
    BenchWorld bw;
    for (auto _ : state) {
        fl::Object& level = mustInstantiate(*bw.world, "bench/level");
        bw.world->destroy(&level);
        bw.world->step();
    }
}
BENCHMARK(InstantiateLevel)->Unit(benchmark::kMicrosecond);

// 1000 headless frames of that level: updates, routines, tweens, overlaps.
void Step1000Frames(benchmark::State& state) {
    BenchWorld bw;
    mustInstantiate(*bw.world, "bench/level");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) bw.world->step();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Step1000Frames)->Unit(benchmark::kMillisecond);

}  // namespace
