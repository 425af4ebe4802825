// The benchmark programs' main: the game's types and commands registered as the executable's
// main does, then the benchmarks asked for on the command line.
#include <benchmark/benchmark.h>

#include "app/core/register.hpp"

int main(int argc, char** argv) {
    fl::registerCoreCommands();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
