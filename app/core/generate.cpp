/*
 * Writes a catalogue of generated puzzles to a file, leaving out those already known. The runner
 * first turns the --known paths into a set of keys, then hands that set with the seed to the
 * generator, and finally writes the result and prints how many puzzles were rejected for each
 * reason. The exit status is 2 when the known puzzles cannot be read and 1 when the output cannot
 * be written.
 */
#include "app/core/generate.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/commands.hpp"
#include "game/crossing/Counted.hpp"
#include "game/crossing/Description.hpp"

namespace fl {

namespace {

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // This is not a DescriptionError, so the catch in knownKeys lets it pass: an unreadable file
    // ends the call even when it was found in a folder.
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::set<std::string> knownKeys(const std::vector<std::string>& paths) {
    std::set<std::string> keys;
    for (const auto& path : paths) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            // Only the folder's own entries are looked at; subfolders are not entered.
            for (auto& e : std::filesystem::directory_iterator(path))
                if (e.path().extension() == ".json") files.push_back(e.path());
        } else {
            files.emplace_back(path);
        }
        for (auto& f : files) {
            // A folder may hold other JSON beside the descriptions: those are no puzzles.
            try {
                const auto d = crossing::parseDescription(readText(f));
                keys.insert(crossing::canonicalKey(d.puzzle));
                const crossing::Grade g = crossing::grade(d.puzzle, 200'000);
                // The play key is made from the grade, so it needs a search that finished with a
                // solution. A puzzle that is unsolved or hits the 200,000 cap contributes its
                // canonical key alone.
                if (g.solved && !g.capped) keys.insert(crossing::playKey(d.puzzle, g));
            } catch (const crossing::DescriptionError& e) {
                // A file named directly must be a description, while one merely found in a folder
                // is passed over.
                if (!std::filesystem::is_directory(path))
                    throw std::runtime_error(f.string() + ": " + e.what());
            }
        }
    }
    return keys;
}

void registerGenerateCommand() {
    registerSubcommand(
        {"generate", "make puzzles in families, graded by the solver, into a catalogue",
         [](CLI::App& cli, AppOptions&) -> SubcommandRun {
             auto seed = std::make_shared<std::uint32_t>(1);
             auto out = std::make_shared<std::string>();
             auto known = std::make_shared<std::vector<std::string>>();
             cli.add_option("--seed", *seed, "the same seed makes the same catalogue");
             cli.add_option("--out", *out, "the catalogue file (JSON)")->required();
             cli.add_option("--known", *known,
                            "puzzle descriptions (files or folders of them) to leave out")
                 ->type_name("PATH");
             return [seed, out, known]() -> int {
                 std::set<std::string> keys;
                 try {
                     keys = knownKeys(*known);
                 } catch (const std::exception& e) {
                     std::fprintf(stderr, "ferrylogic generate: %s\n", e.what());
                     return 2;
                 }
                 // The output file is opened only after the generator has finished, so a failure
                 // up to here leaves an existing catalogue untouched.
                 const Catalogue c = generate(*seed, 200'000, keys);
                 std::ofstream f(*out);
                 f << catalogueJson(c).dump(1) << "\n";
                 // Writing to a stream that never opened fails too, so this one test also covers a
                 // path that cannot be opened.
                 if (!f) {
                     std::fprintf(stderr, "ferrylogic generate: cannot write %s\n", out->c_str());
                     return 1;
                 }
                 std::printf("%s in %s; left out:",
                             crossing::counted(static_cast<long long>(c.puzzles.size()), "puzzle",
                                               "puzzles")
                                 .c_str(),
                             out->c_str());
                 for (auto& [why, n] : c.rejected) std::printf(" %d %s", n, why.c_str());
                 std::printf("\n");
                 return 0;
             };
         }});
}

}  // namespace fl
