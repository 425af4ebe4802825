// What a frame of the busiest level costs to update and draw, in the software renderer (the
// screenshot path, and what phones' browsers often fall back to) and in a real window's
// renderer, at the window's size and at the reference size; and the worst frame of the first
// draw of a level after the map.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "app/window/window.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/layout.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/render/scene_renderer.hpp"

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path data;
    std::unique_ptr<fl::GameApp> app;
    std::unique_ptr<fl::ScriptRunner> runner;
    Game() {
        std::random_device rd;
        data = fs::temp_directory_path() / ("ferry-render-bench-" + std::to_string(rd()));
        fs::create_directories(data);
        fl::AppOptions opt;
        opt.contentDir = fl::defaultContentDir();
        opt.dataDir = data;
        app = std::make_unique<fl::GameApp>(opt);
        runner = std::make_unique<fl::ScriptRunner>(*app);
    }
    ~Game() {
        runner.reset();
        app.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    bool run(const std::string& text) {
        std::string err;
        return runner->runText(text, "bench", err) == 0;
    }
    fl::World& world() { return app->world(); }
};

// A drawing target: a software surface, or a window on the display.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target(bool window_, int w, int h) {
        if (window_) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
            window = SDL_CreateWindow("Ferry Logic bench", 0, 0, w, h, 0);
            if (window) renderer = fl::createRenderer(window);
        } else {
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        }
        if (renderer)
            SDL_RenderSetLogicalSize(renderer, static_cast<int>(fl::kScreenWidth),
                                     static_cast<int>(fl::kScreenHeight));
    }
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
    }
    // Waits until the frame is really drawn, so its cost is not hidden in a queue.
    void finish() {
        if (window) {
            SDL_RenderPresent(renderer);
            Uint32 px;
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        } else {
            SDL_RenderFlush(renderer);
        }
    }
};

constexpr int kCrossingFrames = 110;  // 1.5 s across, the row button back, and a margin

void FrameLevel21(benchmark::State& state, bool window, int w, int h) {
    std::string err;
    if (!fl::initRenderLibraries(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    Target target(window, w, h);
    if (!target.renderer) {
        state.SkipWithError(window ? "no window renderer (is there a display?)"
                                   : "no software renderer");
        return;
    }
    Game game;
    if (!game.run("level 21\nclick RulesCloseButton\nwait 0.5\ntap Missionary1\ntap Cannibal1\n"
                  "wait 0.3\n")) {
        state.SkipWithError("cannot set up level 21");
        return;
    }
    fl::SceneRenderer scene(target.renderer, fl::assetDirsFor(game.world()));
    int frame = 0;
    for (auto _ : state) {
        // The boat crosses back and forth with its two passengers, all the time.
        if (frame++ % kCrossingFrames == 0) game.run("click RowButton\n");
        game.world().step();
        scene.draw(game.world());
        target.finish();
    }
}
BENCHMARK_CAPTURE(FrameLevel21, Software540, false, 540, 960)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameLevel21, Software1080, false, 1080, 1920)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameLevel21, Window540, true, 540, 960)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameLevel21, Window1080, true, 1080, 1920)->Unit(benchmark::kMillisecond);

// The worst frame from the press on level 21's button on the map to two seconds later, with
// nothing of the level drawn before: the hitch a player sees when a level opens. "held" counts
// the frames that kept the old picture while the new one was being made.
constexpr double kMakeBudget = 0.008;  // as the window's loop
void FirstLevelDraw(benchmark::State& state, bool window) {
    std::string err;
    if (!fl::initRenderLibraries(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    long held = 0;
    for (auto _ : state) {
        Game game;
        Target target(window, 540, 960);
        if (!target.renderer) {
            state.SkipWithError("no window renderer (is there a display?)");
            return;
        }
        fl::SceneRenderer scene(target.renderer, fl::assetDirsFor(game.world()));
        game.world().advance(0.5);
        scene.draw(game.world());
        game.run("level 21\n");
        double worst = 0;
        for (int i = 0; i < 120; ++i) {
            auto t = std::chrono::steady_clock::now();
            game.world().step();
            // As the window does: an unfinished picture is not shown, the next frame goes on.
            if (scene.draw(game.world(), fl::SceneLayout::build(game.world()), {}, kMakeBudget))
                target.finish();
            else
                ++held;
            double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
            worst = std::max(worst, took);
            // Frames come at the display's rate: pictures read on other threads meanwhile.
            if (took < 1.0 / 60)
                std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60 - took));
        }
        state.SetIterationTime(worst);
    }
    state.counters["held"] = benchmark::Counter(static_cast<double>(held) /
                                                static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(FirstLevelDraw, Software540, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstLevelDraw, Window540, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
