// Proof on the spot: what the editor asks of the solver after every change (the proof and
// the share code), for the shipped puzzles it can compose and for the largest cast it takes.
// The goal is 100 ms an answer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/crossing/Compose.hpp"
#include "game/crossing/ShareCode.hpp"

namespace {

namespace fs = std::filesystem;

crossing::Composition shipped(const std::string& file) {
    std::ifstream in(fs::path(FERRY_GAME_CONTENT) / "puzzles" / file);
    std::ostringstream s;
    s << in.rdbuf();
    return crossing::compositionOf(crossing::parseDescription(s.str()));
}

// Six jealous couples on a boat of three: twelve characters, the most the editor's cast takes.
crossing::Composition sixCouples() {
    crossing::Composition c;
    c.seats = 3;
    for (int i = 1; i <= 6; ++i)
        c.cast.push_back({"husband", "Husband" + std::to_string(i), true, 50, 1, 0});
    for (int i = 1; i <= 6; ++i)
        c.cast.push_back({"wife", "Wife" + std::to_string(i), true, 50, 1, 0});
    for (int i = 0; i < 6; ++i) {
        crossing::ComposedRule r{"Savior", {{6 + i}, {i}, {}}, 0};
        for (int k = 0; k < 6; ++k)
            if (k != i) r.who[2].push_back(k);
        c.rules.push_back(r);
    }
    return c;
}

// Twelve characters timed on a long budget: the time joins every position, and the search runs
// to the editor's bound.
crossing::Composition timedTwelve() {
    crossing::Composition c;
    c.seats = 2;
    c.timeBudget = 99;
    const int times[] = {1, 2, 3, 4, 5, 6, 8, 12, 1, 2, 3, 4};
    for (int i = 0; i < 12; ++i)
        c.cast.push_back({"kid", "Kid" + std::to_string(i + 1), true, 50, times[i], 0});
    return c;
}

void answer(benchmark::State& state, const crossing::Composition& c) {
    for (auto _ : state) {
        const crossing::Proof p = crossing::prove(c, crossing::composeCap);
        std::string code = crossing::encodeShareCode(
            crossing::parseDescription(crossing::descriptionOf(c).dump()));
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(code);
        state.counters["positions"] = static_cast<double>(p.positions);
        state.counters["crossings"] = p.crossings;
    }
}

void BM_EditorProof_WolfGoatCabbage(benchmark::State& s) {
    answer(s, shipped("Level4.json"));
}
void BM_EditorProof_JealousHusbands(benchmark::State& s) {
    answer(s, shipped("Level7.json"));
}
void BM_EditorProof_FourCouples(benchmark::State& s) {
    answer(s, shipped("Level20.json"));
}
void BM_EditorProof_FiveMissionaries(benchmark::State& s) {
    answer(s, shipped("Level21.json"));
}
void BM_EditorProof_LongNight(benchmark::State& s) {
    answer(s, shipped("Level22.json"));
}
void BM_EditorProof_SixCouples(benchmark::State& s) {
    answer(s, sixCouples());
}
void BM_EditorProof_TimedTwelve(benchmark::State& s) {
    answer(s, timedTwelve());
}

BENCHMARK(BM_EditorProof_WolfGoatCabbage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorProof_JealousHusbands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorProof_FourCouples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorProof_FiveMissionaries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorProof_LongNight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorProof_SixCouples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorProof_TimedTwelve)->Unit(benchmark::kMillisecond);

}  // namespace
