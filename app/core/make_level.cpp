/*
 * Turns puzzle descriptions into level files, share codes and solver answers for the command line.
 * make-level parses a description, builds the level, writes it and then merges its texts into a
 * phrase table. puzzle encode and decode convert between descriptions and codes, and
 * solveDescription accepts either form, bringing a code back to description text so that both take
 * the same path through the parser. Most failures travel as exceptions and become a message and an
 * exit status in the function that runs the command.
 */
#include "app/core/make_level.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/core/commands.hpp"
#include "game/crossing/Counted.hpp"
#include "game/crossing/ShareCode.hpp"

namespace fl {

using crossing::DescriptionError;
using json = nlohmann::ordered_json;

void mergePhrases(const std::filesystem::path& table, const json& phrases) {
    // The table is read in full before the stream below truncates it. Existing keys are kept and
    // equal ones overwritten: {a:1, b:2} merged with {b:3, c:4} gives {a:1, b:3, c:4}.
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
        // The output name decides the level's own name: content/levels/Level26.json gives
        // "levels/Level26", and its content folder below is "content". An output outside a folder
        // called "levels" uses the content folder of the global options.
        const std::string stem = out.stem().string();
        const crossing::Description d =
            crossing::parseDescription(readFile(file), "levels/" + stem);
        // The content folder the level goes into (content/levels/LevelN.json), else the game's.
        std::filesystem::path content = out.parent_path().filename() == "levels"
                                            ? out.parent_path().parent_path()
                                            : opt.contentDir;
        const MadeLevel made = makeLevel(d, "levels/" + stem, content);
        // Opened only once the level has been made, so a description that is refused does not
        // truncate an existing level file.
        std::ofstream f(out);
        f << levelText(made.level);
        if (!f) {
            std::fprintf(stderr, "ferrylogic make-level: cannot write %s\n", outPath.c_str());
            return 1;
        }
        // The texts come after the level is written, so a failed level write leaves the phrase
        // table alone. `texts` is taken by value so the default can be filled in here and shown in
        // the closing message.
        if (texts.empty()) texts = (content / "i18n" / "made.json").string();
        mergePhrases(texts, made.phrases);
        std::printf("%s: %s; texts in %s\n", outPath.c_str(),
                    crossing::counted(made.optimum, "crossing", "crossings").c_str(),
                    texts.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrylogic make-level: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
}

}  // namespace

namespace {

// A description from a file or, where no such file exists, from a share code.
struct PuzzleArgument {
    std::string text;
    std::string fault;  // the code's, when it could not be read
    // Kept apart from the fault text because having no solution is an answer to `solve`, not a
    // reading error.
    bool unsolvable = false;
};

PuzzleArgument readPuzzleArgument(const std::string& arg) {
    std::error_code ec;
    // An existing file wins over a code of the same spelling. The error code matters for long
    // share codes: one too long to be a file name counts as no such file instead of throwing.
    if (std::filesystem::exists(arg, ec)) return {readFile(arg), "", false};
    const crossing::SharedPuzzle shared = crossing::decodeShareCode(arg, descriptionCap);
    // Text that is no code at all was most likely a mistyped file name, so the message speaks of
    // both; faults inside a real code are returned instead.
    if (shared.fault == crossing::ShareFault::NotACode)
        throw DescriptionError("(file)", "cannot read " + arg + ", nor is it a puzzle code");
    if (!shared.ok())
        return {"",
                crossing::shareFaultText(shared.fault) +
                    (shared.detail.empty() ? "" : " (" + shared.detail + ")"),
                shared.fault == crossing::ShareFault::Unsolvable};
    return {shared.description.dump(), "", false};
}

int runEncode(const std::string& file) {
    try {
        const crossing::Description d = crossing::parseDescription(readFile(file));
        std::printf("%s\n", crossing::encodeShareCode(d).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrylogic puzzle encode: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
}

int runDecode(const std::string& code) {
    // Decoding reports its faults in the result, so they are printed from there, with the detail
    // in brackets when there is one.
    const crossing::SharedPuzzle shared = crossing::decodeShareCode(code, descriptionCap);
    if (!shared.ok()) {
        std::fprintf(stderr, "ferrylogic puzzle decode: %s%s\n",
                     crossing::shareFaultText(shared.fault).c_str(),
                     shared.detail.empty() ? "" : (" (" + shared.detail + ")").c_str());
        return 1;
    }
    std::printf("%s", crossing::descriptionText(shared.description).c_str());
    return 0;
}

}  // namespace

// Returns 0 with the least crossings found by the solver's answer printed, 1 when there is no
// solution or the search was cut short, and 2 when the argument could not be read as a puzzle.
int solveDescription(const std::string& file) {
    try {
        const PuzzleArgument arg = readPuzzleArgument(file);
        // Tested before the fault text, which is filled in for an unsolvable code as well and
        // would otherwise turn the answer into an error with status 2.
        if (arg.unsolvable) {
            std::printf("no solution\n");
            return 1;
        }
        if (!arg.fault.empty()) {
            std::fprintf(stderr, "ferrylogic solve: %s\n", arg.fault.c_str());
            return 2;
        }
        const crossing::Description d = crossing::parseDescription(arg.text);
        const crossing::Solution s = crossing::solve(d.puzzle, descriptionCap);
        // Must come before the test of `solved`: a search stopped at its cap has not shown that no
        // solution exists.
        if (s.capped) {
            std::fprintf(stderr,
                         "ferrylogic solve: %s: the search stopped at its cap of %zu positions\n",
                         file.c_str(), descriptionCap);
            return 1;
        }
        if (!s.solved) {
            std::printf(
                "no solution (%s explored)\n",
                crossing::counted(static_cast<long long>(s.positions), "position", "positions")
                    .c_str());
            return 1;
        }
        std::printf(
            "%s (%s explored)\n",
            crossing::counted(static_cast<long long>(s.crews.size()), "crossing", "crossings")
                .c_str(),
            crossing::counted(static_cast<long long>(s.positions), "position", "positions")
                .c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrylogic solve: %s: %s\n", file.c_str(), e.what());
        return 2;
    }
}

void registerPuzzleCommand() {
    registerSubcommand(
        {"puzzle", "a puzzle description as a share code and back",
         [](CLI::App& cli, AppOptions&) -> SubcommandRun {
             auto file = std::make_shared<std::string>();
             auto code = std::make_shared<std::string>();
             auto* encode = cli.add_subcommand("encode", "print the share code of a description");
             encode->add_option("FILE", *file, "the puzzle description (JSON)")->required();
             auto* decode = cli.add_subcommand("decode", "print the description a code holds");
             decode->add_option("CODE", *code, "the share code")->required();
             // `cli` is the puzzle subcommand here, so exactly one of encode and decode has to
             // follow it. That is why the runner below can take "not encode" to mean decode.
             cli.require_subcommand(1);
             // The raw `encode` pointer belongs to the parser, which is still alive in
             // runCommandLine when the runner is called.
             return [file, code, encode]() -> int {
                 return encode->parsed() ? runEncode(*file) : runDecode(*code);
             };
         }});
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
             // `opt` is held by reference because its content folder is only filled in after
             // parsing; a copy taken here would miss it.
             return [file, out, texts, &opt] { return runMakeLevel(*file, *out, *texts, opt); };
         }});
}

}  // namespace fl
