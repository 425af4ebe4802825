/*
 * Reads the command line and runs the one subcommand it names. Parts of the program first put
 * their subcommands into a shared registry; runCommandLine then lets each declare its options on
 * the parser, parses everything, fills in the global options and only then calls the chosen
 * runner. Registration must therefore come before runCommandLine. Help and error messages share
 * one way of spelling out a subcommand's usage, and the script subcommand is registered here too.
 */
#include "app/core/commands.hpp"
#include "app/core/register.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/core/script.hpp"
#include "engine/services/ads.hpp"

namespace fl {

namespace {

// A function-local static is built on first use, so a register call finds the list ready whenever
// it runs.
std::vector<Subcommand>& registry() {
    static std::vector<Subcommand> r;
    return r;
}

// "script FILE", "check [N...]": a subcommand as it is typed.
std::string usageOf(const CLI::App& sub) {
    std::string usage = sub.get_name();
    for (const CLI::Option* o : sub.get_options()) {
        if (o->get_name() == "--help") continue;
        std::string word = o->get_name();
        // Positionals show their bare name, options also their value type, and what is not
        // required gets brackets: `generate` reads "generate [--seed UINT] --out TEXT [--known
        // PATH...]".
        if (!o->get_positional() && !o->get_type_name().empty()) word += " " + o->get_type_name();
        if (o->get_expected_max() > 1) word += "...";
        usage += " " + (o->get_required() ? word : "[" + word + "]");
    }
    return usage;
}

// The help lists each subcommand as it is typed, so the arguments show beside the names.
class Help : public CLI::Formatter {
public:
    Help() {
        label("Usage", "usage");
        label("OPTIONS", "OPTION...");
        label("SUBCOMMAND", "COMMAND");
        label("SUBCOMMANDS", "COMMAND [ARGS...]");
        label("Positionals", "Arguments");
        column_width(34);
    }
    std::string make_subcommand(const CLI::App* sub) const override {
        std::stringstream out;
        CLI::detail::format_help(out, usageOf(*sub), sub->get_description(), get_column_width());
        return out.str();
    }
};

// Returns 1 when the main scene does not load, before any line of the script is run; otherwise the
// status is the script runner's own.
int runScript(const std::string& file, AppOptions& opt) {
    opt.templateErrorsToStderr = true;
    GameApp app(opt);
    if (!app.loadError().empty()) {
        std::fprintf(stderr, "ferrylogic: %s\n", app.loadError().c_str());
        return 1;
    }
    ScriptRunner runner(app);
    runner.screenshot = screenshotHook();
    std::string err;
    int rc = runner.runFile(file, err);
    if (rc != 0) std::fprintf(stderr, "%s\n", err.c_str());
    return rc;
}

// What was typed wrong is named first; otherwise the parser's own wording, with the usage of
// the command it was about.
int badCommandLine(const CLI::App& cli, const CLI::ParseError& e) {
    // Leftover words are looked at before the exception: for `ferrylogic bogus` the parser may
    // complain only of a missing subcommand, while the useful message names "bogus". A leftover
    // word counts as an unknown command only if no subcommand was recognised; after one, it is
    // just unexpected.
    const auto extra = cli.remaining(true);
    const auto chosen = cli.get_subcommands();
    if (!extra.empty() && extra.front().starts_with("-"))
        std::fprintf(stderr, "ferrylogic: unknown option %s (see --help)\n", extra.front().c_str());
    else if (!extra.empty() && chosen.empty())
        std::fprintf(stderr, "ferrylogic: unknown command \"%s\" (see --help)\n", extra.front().c_str());
    else if (!extra.empty())
        std::fprintf(stderr, "ferrylogic: unexpected \"%s\"\n", extra.front().c_str());
    else if (chosen.empty() && dynamic_cast<const CLI::RequiredError*>(&e))
        std::fprintf(stderr, "%s", cli.help().c_str());  // no command at all
    else
        std::fprintf(stderr, "ferrylogic: %s\n", e.what());
    for (const CLI::App* sub : chosen)
        std::fprintf(stderr, "usage: ferrylogic %s (see ferrylogic %s --help)\n", usageOf(*sub).c_str(),
                     sub->get_name().c_str());
    return 2;
}

}  // namespace

void registerScriptSubcommand() {
    registerSubcommand({"script", "play the game headless from a script of actions and expectations",
                        [](CLI::App& cli, AppOptions& opt) -> SubcommandRun {
                            // Shared ownership, because the parser writes the value and the runner
                            // reads it after this function has returned.
                            auto file = std::make_shared<std::string>();
                            cli.add_option("FILE", *file, "the script: one action or expectation a line")
                                ->required();
                            return [file, &opt] { return runScript(*file, opt); };
                        }});
}

ScreenshotFn& screenshotHook() {
    static ScreenshotFn hook;
    return hook;
}

const CLI::Validator& levelNumber() {
    static const CLI::Validator v(
        [](std::string& word) -> std::string {
            // The parser takes an empty string as acceptance and any other text as the error, so
            // "0" and "x" are both refused.
            if (auto n = wholeNumber(word); n && *n >= 1) return "";
            return "expected a level number, got \"" + word + "\"";
        },
        "");
    return v;
}

void registerSubcommand(Subcommand command) { registry().push_back(std::move(command)); }

int runCommandLine(int argc, char** argv) {
    AppOptions opt;
    std::string dataDir, contentDir = defaultContentDir().string();
    std::vector<std::string> ads;

    CLI::App cli("Ferry Logic " FERRY_VERSION " - a river-crossing logic puzzle", "ferrylogic");
    cli.formatter(std::make_shared<Help>());
    cli.set_help_flag("-h,--help", "print this help and stop");
    cli.set_version_flag("--version", "ferrylogic " FERRY_VERSION, "print the version and stop");
    cli.add_option("--data-dir", dataDir, "where progress and settings are kept (also FERRYLOGIC_DATA_DIR)")
        ->type_name("DIR");
    cli.add_option("--content-dir", contentDir, "the game content (levels, art, texts)")->type_name("DIR");
    cli.add_option("--ads", ads,
                   "the local ad network, comma-separated over DATA_DIR/adnetwork.json:\n"
                   "fill=0..1, latency=SECONDS, seed=N, fail-loads=N, fail-opens=N,\n"
                   "interstitial-close-after=SECONDS, rewarded-seconds=SECONDS")
        ->type_name("SETTINGS")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--log", opt.echoLog, "print the debug log to standard error");
    // Global options may follow the command too (`ferrylogic script x.script --log`).
    cli.fallthrough();
    cli.require_subcommand(1);

    SubcommandRun run;
    // Subcommands are added after the settings above because CLI11 copies the formatter, help flag
    // and fallthrough from the parent when a subcommand is created.
    for (auto& c : registry()) {
        CLI::App* sub = cli.add_subcommand(c.name, c.summary)->group("Commands");
        SubcommandRun r = c.declare(*sub, opt);
        // The callback only remembers the runner. Running it here, during parsing, would start the
        // command before the content and data folders below are set in `opt`.
        sub->callback([&run, r] { run = r; });
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return badCommandLine(cli, e);
    }
    // Each --ads value is checked by itself, then joined by commas: `--ads fill=0 --ads seed=3`
    // becomes "fill=0,seed=3". A bad one stops the program before any command runs.
    for (auto& settings : ads) {
        std::string error;
        if (!checkAdNetworkSettings(settings, error)) {
            std::fprintf(stderr, "ferrylogic: --ads: %s\n", error.c_str());
            return 2;
        }
        opt.adSettings += (opt.adSettings.empty() ? "" : ",") + settings;
    }
    opt.contentDir = contentDir;
    opt.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    return run ? run() : 2;
}

}  // namespace fl
