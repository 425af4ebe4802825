// The puzzle as a value: judged crossings a second, the proof of every shipped level, and
// copies of level 20 (jealous couples, three seats) with more couples.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "app/core/check.hpp"
#include "app/core/game_app.hpp"
#include "engine/core/world.hpp"
#include "game/crossing/SceneLevel.hpp"
#include "game/flow/levelmanager1.hpp"

namespace {

namespace fs = std::filesystem;

// A directory that lives as long as the object: whatever is given its path must be done with it
// first. It must not be copied, because each copy would remove the same directory when it goes.
struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        // Two random numbers go into the name, so that runs side by side do not share a directory.
        path = fs::temp_directory_path() / ("ferry-bench-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error code keeps remove_all from throwing out of a destructor; a directory that
        // cannot be removed is left behind.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A shipped level read as a value, with the crossings its positions can send.
struct LevelValue {
    crossing::Puzzle puzzle;
    std::vector<std::pair<crossing::CrossingState, crossing::Mask>> crossings;
};

// Loads the level through a whole game, takes its puzzle as a value, then walks depth-first from
// the start to gather the crossings.
LevelValue readShipped(int number) {
    // Declared before the app, so it is destroyed after it: the app still has its data directory
    // while it shuts down.
    TempDir data;
    fl::AppOptions o;
    o.contentDir = FERRY_GAME_CONTENT;
    o.dataDir = data.path;
    o.echoLog = false;
    fl::GameApp app(o);
    auto* lm = levelmanager1::instance(app.world()).get();
    if (!lm) throw std::runtime_error("no level manager");
    lm->LevelLoader(number);
    app.world().step();
    LevelValue v;
    v.puzzle = crossing::readLevel(*lm->thisLevel, lm->levelName).puzzle;
    // Every position reachable, with every crew of its bank.
    std::vector<crossing::CrossingState> todo{v.puzzle.start()};
    std::vector<std::uint64_t> seen{todo[0].hash()};
    while (!todo.empty()) {
        crossing::CrossingState s = todo.back();
        todo.pop_back();
        crossing::forEachCrew(v.puzzle, s, [&](crossing::Mask crew) {
            // Recorded before it is judged, so the benchmark also gets the crews that may not go
            // or that lose; only crossings that go lead on to a new position.
            v.crossings.emplace_back(s, crew);
            crossing::CrossingState after;
            if (crossing::judgeCrossing(v.puzzle, s, crew, after).outcome !=
                crossing::Outcome::Goes)
                return true;
            after = crossing::settled(after);
            // Without its count of moves, a position reached by a longer way is not held as a
            // different one for that reason.
            after.moves = 0;
            if (std::find(seen.begin(), seen.end(), after.hash()) != seen.end()) return true;
            seen.push_back(after.hash());
            todo.push_back(after);
            return true;
        });
    }
    return v;
}

// Crossings judged, one after another, from the reachable ones of a level.
void JudgedCrossings(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count. The first call reads both levels, whichever was asked for, and does so
    // before the timed loop.
    static const LevelValue level20 = readShipped(20), level25 = readShipped(25);
    // Every argument but 20 gets level 25, so timing a third level takes a change here as well as
    // another Arg below.
    const LevelValue& v = state.range(0) == 20 ? level20 : level25;
    std::size_t i = 0;
    std::size_t lost = 0;
    for (auto _ : state) {
        const auto& [before, crew] = v.crossings[i];
        crossing::CrossingState after;
        const crossing::Verdict verdict = crossing::judgeCrossing(v.puzzle, before, crew, after);
        lost += verdict.outcome == crossing::Outcome::Lost;
        benchmark::DoNotOptimize(after);
        // Goes round the list again at its end. The list must hold at least one crossing, since
        // the entry is read before this test.
        if (++i == v.crossings.size()) i = 0;
    }
    benchmark::DoNotOptimize(lost);
    // One iteration judges one crossing, so the items per second are judged crossings per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel("level " + std::to_string(state.range(0)) + ", " + std::to_string(v.crossings.size()) +
                   " reachable crossings");
}
BENCHMARK(JudgedCrossings)->Arg(20)->Arg(25);

// The same judgements played through the scene, as the checker judged before the value (and
// as the agreement test still does): the yardstick of the line above.
void JudgedCrossingsOnScene(benchmark::State& state) {
    TempDir data;
    fl::AppOptions o;
    o.contentDir = FERRY_GAME_CONTENT;
    o.dataDir = data.path;
    o.echoLog = false;
    fl::CheckSettings s;
    s.playStored = false;
    s.checkTexts = false;
    s.onScene = true;
    std::int64_t judged = 0;
    // The time is that of the whole check, loading included, while the items are just the
    // crossings it judged.
    for (auto _ : state) judged += fl::checkLevel(o, static_cast<int>(state.range(0)), s).judged;
    state.SetItemsProcessed(judged);
    state.SetLabel("level " + std::to_string(state.range(0)));
}
BENCHMARK(JudgedCrossingsOnScene)->Arg(20)->Unit(benchmark::kMillisecond);

// `ferrylogic check` of every shipped level: data, the search, the stored solution played
// through the game, the texts.
void CheckEveryShippedLevel(benchmark::State& state) {
    TempDir data;
    fl::AppOptions o;
    o.contentDir = FERRY_GAME_CONTENT;
    o.dataDir = data.path;
    o.echoLog = false;
    const int n = fl::levelCount(o);
    int faults = 0;
    // One iteration is the whole set of levels, numbered from 1. Faults are only counted here and
    // reported after the loop.
    for (auto _ : state)
        for (int level = 1; level <= n; ++level) faults += fl::checkLevel(o, level).ok() ? 0 : 1;
    if (faults) state.SkipWithError("a shipped level has faults");
    state.SetLabel(std::to_string(n) + " levels");
}
BENCHMARK(CheckEveryShippedLevel)->Unit(benchmark::kMillisecond);

// Content whose level list holds copies of level 20 with 3 to 8 couples (level k: k + 2).
struct CouplesContent {
    TempDir dir;
    CouplesContent() {
        const fs::path real = FERRY_GAME_CONTENT;
        // Everything but the levels is linked, not copied. The levels directory is a real one, so
        // the files written below stay out of the shipped content, and removing the directory
        // takes away the links and not what they point to.
        for (auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), dir.path / e.path().filename());
        fs::create_directories(dir.path / "levels");
        std::ifstream in(real / "levels/Level20.json");
        const nlohmann::json base = nlohmann::json::parse(in);
        std::ifstream listIn(real / "levels/list.json");
        nlohmann::json list = nlohmann::json::parse(listIn);
        nlohmann::json entries = nlohmann::json::array();
        for (int couples = 3; couples <= 8; ++couples) {
            nlohmann::json d = base;
            nlohmann::json* shore1 = nullptr;
            // `shore1` points into `d`, so the array of children must not grow or be replaced
            // until its last use below.
            for (auto& c : d["children"])
                if (c["name"] == "Shore1") shore1 = &c;
            // Copies, because the shore's list of children is replaced below. Level 20 must keep a
            // husband at index 0 and a wife at index 4.
            const nlohmann::json husband = (*shore1)["children"][0], wife = (*shore1)["children"][4];
            nlohmann::json kids = nlohmann::json::array(), marks = nlohmann::json::array();
            auto h = [](int k) { return "Husband" + std::to_string(k); };
            auto w = [](int k) { return "Wife" + std::to_string(k); };
            for (int k = 1; k <= couples; ++k) {
                // Spreads the couples evenly from y = 6 down to -6: three stand at 6, 0 and -6,
                // eight are 12/7 apart. One couple alone would divide by zero.
                const float y = 6.0f - static_cast<float>(k - 1) * 12.0f / static_cast<float>(couples - 1);
                nlohmann::json a = husband, b = wife;
                a["name"] = h(k);
                a["position"] = {-2.5, y};
                b["name"] = w(k);
                b["position"] = {-4.0, y};
                nlohmann::json others = nlohmann::json::array();
                for (int j = 1; j <= couples; ++j)
                    if (j != k) others.push_back("@Shore1/" + h(j));
                // Each wife names her own husband as `saviour` and all the others under `NC`: of
                // three couples, Wife1 has Husband1, then Husband2 and Husband3. The outer braces
                // count: nlohmann reads a list of string-led pairs as an object, and one more pair
                // around it makes an array of one.
                b["components"] = {{{"type", "NewBehaviourScript"},
                                    {"saviour", {"@Shore1/" + h(k)}},
                                    {"Notcompatible", {{{"NC", others}}}}}};
                kids.push_back(a);
                kids.push_back(b);
                // The markers bear the characters' names and mirror their places: x = 2.5 and 4
                // for -2.5 and -4.
                marks.push_back({{"name", h(k)}, {"position", {2.5, y}}});
                marks.push_back({{"name", w(k)}, {"position", {4.0, y}}});
            }
            (*shore1)["children"] = kids;
            for (auto& c : d["children"])
                if (c["name"] == "Markers") c["children"] = marks;
            for (auto& comp : d["components"]) {
                if (comp["type"] == "Savior") {
                    comp["charachters"] = nlohmann::json::array();
                    for (int k = 1; k <= couples; ++k) comp["charachters"].push_back("@Shore1/" + w(k));
                }
                if (comp["type"] == "levelhint") {
                    comp["gamechar"] = nlohmann::json::array();
                    for (int k = 1; k <= couples; ++k) comp["gamechar"].push_back("@Shore1/" + h(k));
                    for (int k = 1; k <= couples; ++k) comp["gamechar"].push_back("@Shore1/" + w(k));
                    comp["gamechar"].push_back("@Boat");
                    // The steps that came with level 20's own cast are dropped, so these copies
                    // have no stored solution to play.
                    comp["steps"] = nlohmann::json::array();
                }
            }
            const std::string name = "Couples" + std::to_string(couples);
            d["name"] = name;
            d["comment"] = std::to_string(couples) + " couples";
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a benchmark reads it.
            std::ofstream(dir.path / "levels" / (name + ".json")) << d.dump(1);
            // Three couples become level 1 and eight become level 6; SolveCouples subtracts the
            // same 2.
            entries.push_back({{"ID", couples - 2}, {"NAME_LEVEL", "levels/" + name}});
        }
        list["components"][0]["lsLevel"] = entries;
        std::ofstream(dir.path / "levels/list.json") << list.dump(1);
    }
};

// `ferrylogic solve` of a copy of level 20 with N couples: 5 are solved in 11 crossings, 6 and
// more proved unsolvable.
void SolveCouples(benchmark::State& state) {
    // Written once, on the first call, and shared by all the cast sizes; it is removed when the
    // program exits.
    static CouplesContent content;
    TempDir data;
    fl::AppOptions o;
    o.contentDir = content.dir.path;
    o.dataDir = data.path;
    o.echoLog = false;
    fl::CheckSettings s;
    s.playStored = false;
    s.checkTexts = false;
    fl::LevelCheck c;
    for (auto _ : state) c = fl::checkLevel(o, static_cast<int>(state.range(0)) - 2, s);
    // The figures come from the last iteration's check; -1 stands for no solution.
    state.counters["optimum"] = c.optimum ? *c.optimum : -1;
    state.counters["positions"] = static_cast<double>(c.positions);
    state.counters["judged"] = static_cast<double>(c.judged);
    state.counters["KiB"] = static_cast<double>(c.memoryBytes) / 1024.0;
    state.SetLabel(std::to_string(state.range(0)) + " couples: " +
                   (c.optimum ? std::to_string(*c.optimum) + " crossings" : std::string("no solution")));
}
// The range must stay within the cast sizes CouplesContent writes.
BENCHMARK(SolveCouples)->DenseRange(3, 8)->Unit(benchmark::kMillisecond);

}  // namespace
