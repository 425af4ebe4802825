#include "app/core/make_level.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/core/commands.hpp"

namespace fl {

using crossing::DescriptionError;
using json = nlohmann::ordered_json;

void mergePhrases(const std::filesystem::path& table, const json& phrases) {
    json all = readPhraseTable(table);
    for (auto& [k, v] : phrases.items()) all[k] = v;
    std::ofstream outFile(table);
    outFile << json{{"phrases", all}}.dump(2) << "\n";
    if (!outFile) throw std::runtime_error("cannot write " + table.string());
}

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DescriptionError("(file)", "cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int runMakeLevel(const std::string& file, const std::string& outPath, std::string texts,
                 const AppOptions& opt) {
    try {
        const std::filesystem::path out(outPath);
        const std::string stem = out.stem().string();
        const crossing::Description d =
            crossing::parseDescription(readFile(file), "levels/" + stem);
        // The content folder the level goes into (content/levels/LevelN.json), else the game's.
        std::filesystem::path content = out.parent_path().filename() == "levels"
                                            ? out.parent_path().parent_path()
                                            : opt.contentDir;
        const MadeLevel made = makeLevel(d, "levels/" + stem, content);
        std::ofstream f(out);
        f << levelText(made.level);
        if (!f) {
            std::fprintf(stderr, "ferrylogic make-level: cannot write %s\n", outPath.c_str());
            return 1;
        }
        if (texts.empty()) texts = (content / "i18n" / "made.json").string();
        mergePhrases(texts, made.phrases);
        std::printf("%s: %d crossings; texts in %s\n", outPath.c_str(), made.optimum,
                    texts.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrylogic make-level: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
}

}  // namespace

int solveDescription(const std::string& file) {
    try {
        const crossing::Description d = crossing::parseDescription(readFile(file));
        const crossing::Solution s = crossing::solve(d.puzzle, descriptionCap);
        if (s.capped) {
            std::fprintf(stderr,
                         "ferrylogic solve: %s: the search stopped at its cap of %zu positions\n",
                         file.c_str(), descriptionCap);
            return 1;
        }
        if (!s.solved) {
            std::printf("no solution (%zu positions explored)\n", s.positions);
            return 1;
        }
        std::printf("%zu crossings (%zu positions explored)\n", s.crews.size(), s.positions);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrylogic solve: %s: %s\n", file.c_str(), e.what());
        return 2;
    }
}

void registerMakeLevelCommand() {
    registerSubcommand(
        {"make-level", "write a level file from a puzzle description",
         [](CLI::App& cli, AppOptions& opt) -> SubcommandRun {
             auto file = std::make_shared<std::string>();
             auto out = std::make_shared<std::string>();
             auto texts = std::make_shared<std::string>();
             cli.add_option("FILE", *file, "the puzzle description (JSON)")->required();
             cli.add_option("--out", *out,
                            "the level file to write, e.g. content/levels/Level26.json")
                 ->required();
             cli.add_option(
                 "--texts", *texts,
                 "the phrase table to add the texts to (default: i18n/made.json of the content)");
             return [file, out, texts, &opt] { return runMakeLevel(*file, *out, *texts, opt); };
         }});
}

}  // namespace fl
