// `./ferry bench`: the game as whole processes against a bare SDL2 program that opens the same
// window (start-up, peak memory, idle CPU, CPU while the boat crosses), the per-frame cost of
// the busiest level from the frame benchmarks, and the level checker, printed as one table
// with the ratios and the goals.
//
// The bare program runs twice for each figure, side by side with the game: on the same path
// as the game (the renderer the game's log says it drew with: SDL's software renderer with
// framebuffer acceleration off where the game took that one, which it does without a
// graphics device), and as the older yardstick, SDL's first accelerated renderer (OpenGL,
// which without a graphics device draws on the processor and costs far more to start). The
// goals are judged against the same path.
//
//   ferry_measure --game FERRYLOGIC --bare BARE --frames FRAME_BENCH [--runs N] [--idle SECONDS]
//
// Needs an X display (the wrapper starts Xvfb) and xdotool for the clicks into the window.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/core/game_app.hpp"
#include "app/core/register.hpp"
#include "app/core/script.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/scroll_view.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// What the command line asked for. `parts` is a plain string searched for each part's name, so the
// names may come in any order with any separator; this works because none of the five names occurs
// inside another.
struct Options {
    std::string game, bare, frames;
    int runs = 7;
    double idle = 20;
    std::string parts = "start,idle,level,frames,check";
    bool wants(const std::string& part) const { return parts.find(part) != std::string::npos; }
};

// Measured on the steady clock, so a change of the system time during a run does not bend a
// figure.
double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}
void sleepFor(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}
// Takes its own copy to sort, so the caller's samples keep their order. An even count gives the
// mean of the middle two: 1, 2, 3, 10 gives 2.5. No samples gives NAN, which the table prints as a
// dash.
double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Starts a program without waiting for it, its output and errors both going to `log`, which is
// emptied first. args[0] must be a path, since execv does not search PATH. The caller has to pass
// the pid to waitFor, which reaps the child.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    pid_t pid = fork();
    if (pid == 0) {
        std::FILE* f = std::fopen(log.c_str(), "w");
        if (f) {
            dup2(fileno(f), 1);
            dup2(fileno(f), 2);
        }
        // execv wants a null-terminated array of writable pointers; they point into `args`, which
        // lives on in the child's copy of memory until the exec.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when the exec fails. _exit skips the exit handlers and the stdio buffers
        // copied from the parent, which would otherwise be flushed twice; 127 then turns up as the
        // status.
        _exit(127);
    }
    return pid;
}

struct Ended {
    double wall = NAN;     // seconds from start to exit
    double peakMiB = NAN;  // peak resident memory
    int status = -1;
};

// Blocks until the child ends. wait4 reports the usage of this one child, where getrusage would
// give the largest of all children waited for so far.
Ended waitFor(pid_t pid, Clock::time_point start) {
    Ended e;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) == pid) {
        e.wall = since(start);
        // Linux gives ru_maxrss in KiB.
        e.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024;
        // A child killed by a signal gets the shell's form of status: SIGTERM, 15, becomes 143.
        e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return e;
}

// The clock starts before the fork, so the wall time includes starting the process and loading it.
Ended runToEnd(const std::vector<std::string>& args, const fs::path& log) {
    auto start = Clock::now();
    return waitFor(spawn(args, log), start);
}

// CPU seconds (user + system) the process has used so far.
double cpuOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), {});
    // The second field is the program's name in brackets and may itself hold spaces or brackets,
    // so the fields are counted from the last closing bracket.
    auto close = s.rfind(')');
    // Also the way out when the process is gone and the file could not be read; NAN then carries
    // through the sums to a dash in the table.
    if (close == std::string::npos) return NAN;
    // Skips the bracket and the space after it, so the first word read is field 3.
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    // Both fields count clock ticks: at 100 ticks a second, 250 ticks are 2.5 s. Differences
    // between two readings are no finer than one tick.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs a command to its end and returns what it printed, without trailing newlines and spaces. A
// command that could not be started gives an empty string, just like one that printed nothing.
std::string shell(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The window of a running game or bare program, once it shows.
std::string windowOf(pid_t pid) {
    auto start = Clock::now();
    // Asks again every 50 ms or so, and gives up with an empty id after 15 seconds.
    while (since(start) < 15) {
        std::string id = shell("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                               " 2>/dev/null | head -n 1");
        if (!id.empty()) return id;
        sleepFor(0.05);
    }
    return {};
}

// The size assumed when xdotool reports none.
struct Geometry {
    int w = 540, h = 960;
};
// Reads the WIDTH= and HEIGHT= lines of xdotool's shell format; `rfind(..., 0) == 0` tests for a
// prefix, and the 6 and 7 skip it.
Geometry geometryOf(const std::string& wid) {
    Geometry g;
    std::istringstream in(shell("xdotool getwindowgeometry --shell " + wid));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("WIDTH=", 0) == 0) g.w = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) g.h = std::atoi(line.c_str() + 7);
    }
    return g;
}

// A click at a point of the 1080x1920 reference screen, letterboxed into the window.
void clickAt(const std::string& wid, fl::Vec2 p) {
    Geometry g = geometryOf(wid);
    float s = std::min(static_cast<float>(g.w) / fl::kScreenWidth,
                       static_cast<float>(g.h) / fl::kScreenHeight);
    int x = static_cast<int>((static_cast<float>(g.w) - fl::kScreenWidth * s) / 2 + p.x * s);
    int y = static_cast<int>((static_cast<float>(g.h) - fl::kScreenHeight * s) / 2 + p.y * s);
    shell("xdotool mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 1");
}

// The planning run and the measured run both start from these settings, so that points found in
// the one hold in the other.
void seedLevel21(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"lastlevelplayed": 21, "maxunlockedlevel": 21})";
}

// Where the player's taps on the way into level 21 and its first crossing land: the same steps
// played headless, with the map turned by the same wheel notches.
struct Plan {
    // Points on the reference screen, which clickAt turns into window pixels: the level's button,
    // the button closing the rules, the two passengers and the row button.
    fl::Vec2 level, rulesClose, first, second, row;
    int levelNo = 21;
    int wheel = 0;  // notches, up positive
    bool ok = false;
    std::string error;
};

Plan planLevel21(const fs::path& dataDir) {
    Plan plan;
    seedLevel21(dataDir);
    fl::AppOptions opt;
    opt.contentDir = fl::defaultContentDir();
    opt.dataDir = dataDir;
    fl::GameApp app(opt);
    if (!app.loadError().empty()) {
        plan.error = app.loadError();
        return plan;
    }
    fl::World& w = app.world();
    // As in the window run: the banner is set up before the level is entered.
    w.advance(3);
    // Where the window shows it: with the banner up, the scene is drawn smaller above it.
    auto spot = [&](const char* name, fl::Vec2& out) {
        fl::Object* o = w.find(name);
        fl::SceneLayout layout = fl::SceneLayout::build(w);
        if (!o || !fl::screenPosition(layout, *o, out)) throw std::runtime_error(name);
        out = fl::sceneViewport(fl::currentAdScreen(w)).toScreen(out);
    };
    try {
        // The wheel notches in the window that bring level 21 into view, found by turning the
        // same wheel here (120 pixels a notch, clamped to the map).
        fl::Object* map = w.find("Map");
        auto* sv = map ? map->getComponent<fl::ScrollView>() : nullptr;
        if (!sv) throw std::runtime_error("Map");
        auto onScreen = [](fl::Vec2 p) { return p.y > 200 && p.y < fl::kScreenHeight - 200; };
        const float initial = sv->scroll, most = fl::maxScroll(fl::SceneLayout::build(w), *map);
        // Level 5 has the same kind of cast, in case the map cannot show level 21's button.
        for (int n : {21, 5}) {
            plan.levelNo = n;
            for (int notches : {0,  1,  -1,  2,  -2,  3,  -3,  4,  -4,  5,  -5,  6,  -6, 8,
                                -8, 10, -10, 12, -12, 16, -16, 20, -20, 25, -25, 32, -32}) {
                sv->scroll = std::clamp(initial - static_cast<float>(notches) * 120, 0.0f, most);
                w.step();
                spot(("LevelButton" + std::to_string(n)).c_str(), plan.level);
                plan.wheel = notches;
                if (onScreen(plan.level)) break;
            }
            if (onScreen(plan.level)) break;
        }
        if (!onScreen(plan.level)) throw std::runtime_error("its button on the map");
        fl::ScriptRunner run(app);
        std::string err;
        auto play = [&](const std::string& text) {
            if (run.runText(text, "plan", err) != 0) throw std::runtime_error(err);
        };
        play("click LevelButton" + std::to_string(plan.levelNo) +
             "\nwait 5\nexpect state RuleState\n");
        spot("RulesCloseButton", plan.rulesClose);
        play("click RulesCloseButton\nwait 0.5\n");
        spot("Missionary1", plan.first);
        play("tap Missionary1\n");
        spot("Cannibal1", plan.second);
        play("tap Cannibal1\nwait 0.3\n");
        spot("RowButton", plan.row);
        play("click RowButton\nwait 2\nexpect moves 1\n");
        plan.ok = true;
    } catch (const std::exception& e) {
        plan.error =
            "cannot plan the way into level " + std::to_string(plan.levelNo) + ": " + e.what();
    }
    return plan;
}

struct Row {
    std::string figure;
    double game = NAN, bare = NAN;
    std::string unit;
    double goalRatio = NAN;  // game / bare at most this
    double goalAbs = NAN;    // or game at most this (no bare figure)
    double enough = NAN;     // a figure this small meets the goal whatever the ratio
    double old = NAN;        // the bare program on the older yardstick (SDL's accelerated renderer)
};

std::string num(double v, const std::string& unit) {
    if (std::isnan(v)) return "—";
    char b[64];
    if (unit == "s")
        std::snprintf(b, sizeof b, "%.3f s", v);
    else if (unit == "MiB")
        std::snprintf(b, sizeof b, "%.0f MiB", v);
    else if (unit == "%")
        std::snprintf(b, sizeof b, "%.1f %%", v);
    else if (unit == "ms")
        std::snprintf(b, sizeof b, "%.2f ms", v);
    else
        std::snprintf(b, sizeof b, "%g %s", v, unit.c_str());
    return b;
}

std::string ratioOf(double game, double bare) {
    if (std::isnan(game) || std::isnan(bare) || bare <= 0) return "—";
    char b[32];
    std::snprintf(b, sizeof b, "%.2f×", game / bare);
    return b;
}

void printTable(const std::vector<Row>& rows, const std::string& same, const std::string& old) {
    std::printf("\nbare SDL2, same path: %s\nbare SDL2, old yardstick: %s\n", same.c_str(),
                old.c_str());
    std::printf(
        "\n| figure | game | bare, same path | ratio | bare, old yardstick | ratio | goal | met |\n"
        "|---|---|---|---|---|---|---|---|\n");
    for (auto& r : rows) {
        std::string ratio = "—", goal, met = "—";
        if (!std::isnan(r.goalRatio)) {
            char b[32];
            std::snprintf(b, sizeof b, "≤ %.1f×", r.goalRatio);
            goal = b;
            if (!std::isnan(r.game) && !std::isnan(r.bare) && r.bare > 0) {
                double k = r.game / r.bare;
                std::snprintf(b, sizeof b, "%.2f×", k);
                ratio = b;
                met = k <= r.goalRatio ? "yes" : "no";
            }
            if (r.game <= r.enough)
                met = "yes";
            else if (!std::isnan(r.enough) && !std::isnan(r.game) && met == "—")
                met = "no";
        } else if (!std::isnan(r.goalAbs)) {
            goal = "≤ " + num(r.goalAbs, r.unit);
            if (!std::isnan(r.game)) met = r.game <= r.goalAbs ? "yes" : "no";
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", r.figure.c_str(),
                    num(r.game, r.unit).c_str(), num(r.bare, r.unit).c_str(), ratio.c_str(),
                    num(r.old, r.unit).c_str(), ratioOf(r.game, r.old).c_str(), goal.c_str(),
                    met.c_str());
    }
}

// Per-frame costs from the frame benchmarks, in milliseconds by benchmark name.
std::map<std::string, double> frameCosts(const Options& o, const fs::path& work) {
    // Runs the benchmark program with its results in a JSON file of their own, apart from the log.
    // If that file is absent or broken the map stays empty and the rows show dashes.
    std::map<std::string, double> out;
    fs::path json = work / "frames.json";
    runToEnd({o.frames, "--benchmark_filter=Frame|First", "--benchmark_format=json",
              "--benchmark_out=" + json.string(), "--benchmark_out_format=json"},
             work / "frames.log");
    std::ifstream in(json);
    // The last argument turns exceptions off: bad input gives a discarded value, which is not an
    // object.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("benchmarks")) return out;
    for (auto& b : j["benchmarks"]) {
        if (b.value("error_occurred", false)) continue;  // skipped: no figure
        // For benchmarks that set their own time, such as the first draw of a level, real_time
        // holds that time.
        double t = b.value("real_time", NAN);
        std::string unit = b.value("time_unit", "ns");
        // Brings each unit to milliseconds: 5,000,000 ns times 1e-6 is 5 ms. Whatever is not ns,
        // us or ms is taken as seconds.
        double k = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "ms" ? 1 : 1e3;
        out[b.value("name", "")] = t * k;
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    fl::registerCoreCommands();
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--game")
            o.game = v;
        else if (a == "--bare")
            o.bare = v;
        else if (a == "--frames")
            o.frames = v;
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(v.c_str()));
        else if (a == "--idle")
            o.idle = std::max(1.0, std::atof(v.c_str()));
        else if (a == "--parts")
            o.parts = v;
    }
    if (o.game.empty() || o.bare.empty() || o.frames.empty()) {
        std::fprintf(stderr,
                     "usage: ferry_measure --game EXE --bare EXE --frames EXE [--runs N] "
                     "[--idle SECONDS]\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "ferry_measure: needs an X display (DISPLAY is not set)\n");
        return 2;
    }
    fs::path work = fs::temp_directory_path() / ("ferry-measure-" + std::to_string(getpid()));
    fs::create_directories(work);
    int seq = 0;
    auto fresh = [&] {
        fs::path d = work / ("data" + std::to_string(++seq));
        fs::create_directories(d);
        return d;
    };
    auto gameArgs = [&](const fs::path& data, std::vector<std::string> more) {
        std::vector<std::string> a{o.game, "--data-dir", data.string(), "--log", "play"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    std::vector<Row> rows;

    // 0. The path the game takes here, from its log, for the bare program to take too.
    std::string drew = "?";
    if (runToEnd(gameArgs(fresh(), {"--quit-after", "0"}), work / "path.log").status == 0) {
        std::ifstream in(work / "path.log");
        for (std::string line; std::getline(in, line);)
            if (auto at = line.find("window: renderer "); at != std::string::npos) {
                drew = line.substr(at + 17);
                drew = drew.substr(0, drew.find(' '));
            }
    }
    const std::string path = drew == "software" ? "software" : "any";
    auto bareSame = [&](std::vector<std::string> more) {
        std::vector<std::string> a{o.bare, "--renderer", path};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    auto bareOld = [&](std::vector<std::string> more) {
        std::vector<std::string> a{o.bare, "--renderer", "any"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // What the bare program says it drew with, for the table's head.
    auto saidBy = [](const fs::path& log) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("bare: renderer ", 0) == 0) return line.substr(15);
        return std::string("?");
    };
    std::fprintf(stderr, "the game draws with the %s renderer here\n", drew.c_str());

    // 1. Start to the first presented frame, and the peak memory of that run, in threes.
    std::fprintf(stderr, "start-up: %d runs of each\n", o.runs);
    std::vector<double> bareWall, gameWall, bareMem, gameMem, oldWall, oldMem;
    for (int i = 0; o.wants("start") && i < o.runs; ++i) {
        Ended b = runToEnd(bareSame({}), work / "bare.log");
        Ended k = runToEnd(bareOld({}), work / "bare_old.log");
        Ended g = runToEnd(gameArgs(fresh(), {"--quit-after", "0"}), work / "game.log");
        if (b.status != 0 || k.status != 0 || g.status != 0) {
            std::fprintf(stderr,
                         "ferry_measure: a run failed (bare %d, bare old %d, game %d); see %s\n",
                         b.status, k.status, g.status, work.c_str());
            return 1;
        }
        bareWall.push_back(b.wall), gameWall.push_back(g.wall), oldWall.push_back(k.wall);
        bareMem.push_back(b.peakMiB), gameMem.push_back(g.peakMiB), oldMem.push_back(k.peakMiB);
    }
    const std::string sameName = saidBy(work / "bare.log"), oldName = saidBy(work / "bare_old.log");
    Row start{"start to the first presented frame (`play --quit-after 0`)", median(gameWall),
              median(bareWall), "s", 1.2};
    start.old = median(oldWall);
    rows.push_back(start);

    // 2. The map, left alone: idle CPU and peak memory.
    std::fprintf(stderr, "idle: %.0f s each\n", o.idle);
    auto idleRun = [&](std::vector<std::string> args, double& cpuShare, double& peak) {
        auto start = Clock::now();
        pid_t pid = spawn(args, work / "idle.log");
        windowOf(pid);
        sleepFor(2);
        double c0 = cpuOf(pid);
        auto t0 = Clock::now();
        sleepFor(o.idle);
        cpuShare = (cpuOf(pid) - c0) / since(t0) * 100;
        kill(pid, SIGTERM);
        peak = waitFor(pid, start).peakMiB;
    };
    double gameIdle = NAN, bareIdle = NAN, mapPeak = NAN, barePeak = NAN, oldIdle = NAN,
           oldPeak = NAN;
    if (o.wants("idle")) {
        idleRun(gameArgs(fresh(), {}), gameIdle, mapPeak);
        idleRun(bareSame({"--idle", std::to_string(o.idle + 10)}), bareIdle, barePeak);
        idleRun(bareOld({"--idle", std::to_string(o.idle + 10)}), oldIdle, oldPeak);
    }
    Row mem{"peak memory at the map", median(gameMem), median(bareMem), "MiB", 1.5};
    mem.old = median(oldMem);
    rows.push_back(mem);

    // 3. Level 21 reached through the map with the mouse; the boat crosses back and forth.
    std::fprintf(stderr, "a level in the window\n");
    double crossCpu = NAN, levelPeak = NAN, bareCross = NAN, oldCross = NAN;
    Plan plan;
    if (o.wants("level")) plan = planLevel21(fresh());
    if (!o.wants("level")) {
    } else if (!plan.ok) {
        std::fprintf(stderr, "ferry_measure: %s\n", plan.error.c_str());
    } else {
        fs::path data = fresh();
        seedLevel21(data);
        auto start = Clock::now();
        pid_t pid = spawn(gameArgs(data, {}), work / "level21.log");
        std::string wid = windowOf(pid);
        // The game sets up its banner two seconds after it starts and shows it only when a
        // level is entered after that: the crossing is measured with the banner on screen.
        sleepFor(3);
        Geometry g = geometryOf(wid);
        shell("xdotool mousemove --window " + wid + " " + std::to_string(g.w / 2) + " " +
              std::to_string(g.h / 2));
        sleepFor(0.2);
        for (int i = 0; i < std::abs(plan.wheel); ++i) {
            shell(std::string("xdotool click ") + (plan.wheel > 0 ? "4" : "5"));
            sleepFor(0.03);
        }
        sleepFor(0.5);
        clickAt(wid, plan.level);
        sleepFor(5);
        clickAt(wid, plan.rulesClose);
        sleepFor(0.5);
        clickAt(wid, plan.first);
        sleepFor(0.3);
        clickAt(wid, plan.second);
        sleepFor(0.5);
        double c0 = cpuOf(pid);
        auto t0 = Clock::now();
        for (int i = 0; i < 4; ++i) {
            clickAt(wid, plan.row);
            sleepFor(1.8);
        }
        crossCpu = (cpuOf(pid) - c0) / since(t0) * 100;
        if (std::getenv("FERRY_MEASURE_KEEP"))
            shell("/usr/bin/import -window " + wid + " " + (work / "crossed.png").string());
        kill(pid, SIGTERM);
        levelPeak = waitFor(pid, start).peakMiB;
        {
            std::ifstream in(work / "level21.log");
            bool shown = false;
            for (std::string line; std::getline(in, line);)
                shown = shown || line.find("] show banner") != std::string::npos;
            if (!shown)
                std::fprintf(stderr,
                             "ferry_measure: the banner was not shown during the crossing\n");
        }
        auto presenting = [&](std::vector<std::string> args, const char* log) {
            pid_t bp = spawn(args, work / log);
            windowOf(bp);
            sleepFor(1);
            double b0 = cpuOf(bp);
            auto bt = Clock::now();
            sleepFor(5);
            double share = (cpuOf(bp) - b0) / since(bt) * 100;
            waitFor(bp, Clock::now());
            return share;
        };
        bareCross = presenting(bareSame({"--present", "8"}), "bare_present.log");
        oldCross = presenting(bareOld({"--present", "8"}), "bare_old_present.log");
    }
    Row level{"peak memory after playing level " + std::to_string(plan.levelNo), levelPeak,
              median(bareMem), "MiB", 1.5};
    level.old = median(oldMem);
    rows.push_back(level);
    // The bare program's idle CPU rounds to nothing here: below 1 % of a core counts as met.
    Row idle{"idle CPU on the map, " + num(o.idle, "s"), gameIdle, bareIdle, "%", 2, NAN, 1};
    idle.old = oldIdle;
    rows.push_back(idle);
    Row cross{"CPU while the boat crosses, with the banner (window; bare presents 60/s)", crossCpu,
              bareCross, "%", 1.5};
    cross.old = oldCross;
    rows.push_back(cross);

    // 4. Frames of level 21 headless, and the checker.
    std::fprintf(stderr, "frame benchmarks\n");
    std::map<std::string, double> frames;
    if (o.wants("frames")) frames = frameCosts(o, work);
    auto frame = [&](const std::string& name) -> double {
        for (auto& [k, v] : frames)
            if (k == name || k.rfind(name + "/", 0) == 0) return v;
        return NAN;
    };
    Row r1{"level 21 update + draw, software renderer 540×960", frame("FrameLevel21/Software540"),
           NAN, "ms"};
    r1.goalAbs = 4;
    Row r2{"the same at 1080×1920 (the screenshot path)", frame("FrameLevel21/Software1080"), NAN,
           "ms"};
    r2.goalAbs = 8;
    Row r3{"level 21 update + draw, window renderer 540×960", frame("FrameLevel21/Window540"), NAN,
           "ms"};
    Row r4{"the same, window renderer 1080×1920", frame("FrameLevel21/Window1080"), NAN, "ms"};
    Row r5{"first draw of level 21 after the map (worst frame), software renderer",
           frame("FirstLevelDraw/Software540"), NAN, "ms"};
    r5.goalAbs = 16.7;
    Row r6{"the same, window renderer", frame("FirstLevelDraw/Window540"), NAN, "ms"};
    r6.goalAbs = 16.7;
    Row r7{"level map of 120 levels flung end to end (worst frame), software renderer 540×960",
           frame("MapFrames120/Software540"), NAN, "ms"};
    r7.goalAbs = 16.7;
    Row r8{"the same, window renderer", frame("MapFrames120/Window540"), NAN, "ms"};
    r8.goalAbs = 16.7;
    rows.insert(rows.end(), {r1, r2, r3, r4, r5, r6, r7, r8});

    std::fprintf(stderr, "checker\n");
    Ended check;
    if (o.wants("check"))
        check = runToEnd({o.game, "--data-dir", fresh().string(), "check"}, work / "check.log");
    // The count from its last line, "N levels checked, ...".
    std::string levels = "?";
    {
        std::ifstream log(work / "check.log");
        for (std::string line; std::getline(log, line);)
            if (auto at = line.find(" levels checked"); at != std::string::npos)
                levels = line.substr(0, at);
    }
    Row rc{"`ferrylogic check`, all levels (" + levels + ")", check.status == 0 ? check.wall : NAN,
           NAN, "s"};
    rc.goalAbs = 2;
    rows.push_back(rc);

    printTable(rows, sameName + " (the game: " + drew + ")", oldName);
    std::error_code ec;
    if (!std::getenv("FERRY_MEASURE_KEEP")) fs::remove_all(work, ec);
    return 0;
}
