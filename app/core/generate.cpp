#include "app/core/generate.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>

#include "app/core/commands.hpp"

namespace fl {

void registerGenerateCommand() {
    registerSubcommand(
        {"generate", "make puzzles in families, graded by the solver, into a catalogue",
         [](CLI::App& cli, AppOptions&) -> SubcommandRun {
             auto seed = std::make_shared<std::uint32_t>(1);
             auto out = std::make_shared<std::string>();
             cli.add_option("--seed", *seed, "the same seed makes the same catalogue");
             cli.add_option("--out", *out, "the catalogue file (JSON)")->required();
             return [seed, out]() -> int {
                 const Catalogue c = generate(*seed);
                 std::ofstream f(*out);
                 f << catalogueJson(c).dump(1) << "\n";
                 if (!f) {
                     std::fprintf(stderr, "ferrylogic generate: cannot write %s\n", out->c_str());
                     return 1;
                 }
                 std::printf("%zu puzzles in %s; left out:", c.puzzles.size(), out->c_str());
                 for (auto& [why, n] : c.rejected) std::printf(" %d %s", n, why.c_str());
                 std::printf("\n");
                 return 0;
             };
         }});
}

}  // namespace fl
