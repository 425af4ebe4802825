// What a frame of the busiest level costs to update and draw, in the software renderer (the
// screenshot path, and what phones' browsers often fall back to) and in a real window's
// renderer, at the window's size and at the reference size; and the worst frame of the first
// draw of a level after the map.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "app/window/window.hpp"
#include "engine/core/world.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/scroll_view.hpp"

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path data;
    std::unique_ptr<fl::GameApp> app;
    std::unique_ptr<fl::ScriptRunner> runner;
    explicit Game(const fs::path& content = fl::defaultContentDir()) {
        std::random_device rd;
        data = fs::temp_directory_path() / ("ferry-render-bench-" + std::to_string(rd()));
        fs::create_directories(data);
        fl::AppOptions opt;
        opt.contentDir = content;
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
    state.counters["held"] =
        benchmark::Counter(static_cast<double>(held) / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(FirstLevelDraw, Software540, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstLevelDraw, Window540, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The game's content with the 120-level list of the map tests in place of the shipped one.
struct ContentOf120 {
    fs::path dir;
    ContentOf120() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("ferry-map-bench-" + std::to_string(rd()));
        const fs::path real = fl::defaultContentDir();
        fs::create_directories(dir / "levels");
        for (auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "levels")
                fs::create_symlink(e.path(), dir / e.path().filename());
        for (auto& e : fs::directory_iterator(real / "levels"))
            if (e.path().filename() != "list.json")
                fs::create_symlink(e.path(), dir / "levels" / e.path().filename());
        fs::copy_file(FERRY_MAP_LEVELS, dir / "levels" / "list.json");
    }
    ~ContentOf120() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The level map of 120 levels (every one unlocked and won) as a thumb rides it: flung from the
// first level to the top of the map, a drag back down, flung back to the bottom. The time is
// the worst frame of the ride (the touch, the frame's update and its drawing); "median_ms" the
// middle one.
void MapFrames120(benchmark::State& state, bool window) {
    std::string err;
    if (!fl::initRenderLibraries(err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    ContentOf120 content;
    std::vector<double> all;
    for (auto _ : state) {
        Target target(window, 540, 960);
        if (!target.renderer) {
            state.SkipWithError(window ? "no window renderer (is there a display?)"
                                       : "no software renderer");
            return;
        }
        Game game(content.dir);
        auto& settings = game.world().settings();
        settings.setInt("maxunlockedlevel", 120);
        for (int n = 1; n <= 120; ++n)
            settings.setInt("stars_level" + std::to_string(n), 1 + n % 3);
        game.app->restart();
        fl::SceneRenderer scene(target.renderer, fl::assetDirsFor(game.world()));
        game.world().advance(0.5);
        scene.draw(game.world());
        fl::PointerInput finger;
        fl::Object* map = game.world().find("Map", true);
        auto* view = map ? map->getComponent<fl::ScrollView>() : nullptr;
        if (!view) {
            state.SkipWithError("no level map");
            return;
        }
        const float bottom = view->scroll;
        float highest = bottom;
        double worst = 0;
        int frame = 0;
        // A swipe of the thumb over six frames, `dy` reference pixels a frame, let go moving.
        auto swipe = [&](int at, float dy) {
            int k = frame - at;
            fl::Vec2 p{540, dy > 0 ? 500.0f + dy * static_cast<float>(k)
                                   : 1400.0f + dy * static_cast<float>(k)};
            if (k == 0)
                finger.press(game.world(), p);
            else if (k < 6)
                finger.move(game.world(), p);
            else if (k == 6)
                finger.release(game.world(), p);
        };
        for (; frame < 900; ++frame) {
            auto t = std::chrono::steady_clock::now();
            double now = frame / 60.0;
            finger.at(now);
            // Up the map (the thumb goes down) in flings every half second, then back.
            if (frame < 420)
                swipe(frame - frame % 30, 120);
            else if (frame >= 450)
                swipe(frame - frame % 30, -120);
            finger.glide(game.world(), now);
            game.world().step();
            scene.draw(game.world());
            target.finish();
            double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
            worst = std::max(worst, took);
            all.push_back(took);
            highest = std::min(highest, view->scroll);
        }
        // A ride that never went up the map, or did not come back, measured too little.
        if (highest > 0 || view->scroll < bottom - 1) {
            state.SkipWithError("the flings did not ride the whole map");
            return;
        }
        state.SetIterationTime(worst);
    }
    std::sort(all.begin(), all.end());
    state.counters["median_ms"] = all.empty() ? 0 : all[all.size() / 2] * 1000;
}
BENCHMARK_CAPTURE(MapFrames120, Software540, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MapFrames120, Window540, true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
