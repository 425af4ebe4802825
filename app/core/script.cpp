/*
 * Reads a script line by line and plays it against the game: a line is split into words, the words
 * are matched to a registered command, and its handler acts on the world through a ScriptEnv. The
 * commands live in one shared list that the register calls fill, so those must run before a line
 * is read. The driver checks a command's name and argument count, while the handler checks what
 * the words mean. Handlers report trouble by throwing ScriptFailure or ScriptError, and runText
 * turns either into a FILE:LINE message and stops there.
 */
#include "app/core/script.hpp"
#include "app/core/register.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace fl {

namespace {

// `args` and `more` are worked out from `usage` at registration, so the usage text is also the
// rule that lines are checked against: rewording it can change which lines are accepted.
struct Command {
    std::string usage;
    std::size_t args;  // words after the name in the usage
    bool more;         // the last one may repeat
    ScriptHandler handler;
};

// In the order they were registered, which is the order an error lists them in.
std::vector<std::pair<std::string, Command>>& commands() {
    // Built on first use, so a registration finds the list ready whatever order static objects are
    // set up in.
    static std::vector<std::pair<std::string, Command>> c;
    return c;
}

// The pointer leads into the registry's vector, so it holds only until another command is
// registered, which may move the entries. A handler must therefore not register commands while it
// runs.
const Command* findCommand(const std::string& name) {
    for (auto& [n, c] : commands())
        if (n == name) return &c;
    return nullptr;
}

// "expect", "ad": a first word that starts several commands; empty when `word` is none.
std::vector<std::string> secondWordsOf(const std::string& word) {
    // Worked out from the registered names: with "expect log" and "expect text" present, "expect"
    // gives "log" and "text". The space added to the word keeps a longer name such as "tapped"
    // from counting as a second word of "tap".
    std::vector<std::string> second;
    for (auto& [n, c] : commands())
        if (n.size() > word.size() && n.starts_with(word + " ")) second.push_back(n.substr(word.size() + 1));
    return second;
}

std::string join(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

// Splits on white space alone and knows no quotes, so it suits usage texts; script lines go
// through splitScriptLine.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> w;
    std::istringstream in(text);
    for (std::string word; in >> word;) w.push_back(word);
    return w;
}

// An hour of game time: far beyond any session a script plays, short enough to end.
constexpr double kLongestWait = 3600;

void printTree(World& w) {
    w.forEachObject([](Object& o) {
        // The depth is counted afresh for each object by walking up its parents. "(off)" shows the
        // object's own switch, so a child that is on under a parent that is off is not marked.
        std::size_t depth = 0;
        for (const Object* p = o.parent(); p; p = p->parent()) ++depth;
        std::string line(depth * 2, ' ');
        line += o.name();
        if (o.tag() != "Untagged") line += " [" + o.tag() + "]";
        if (!o.activeSelf()) line += " (off)";
        line += " :";
        for (std::size_t i = 0; i < o.componentCount(); ++i) line += " " + o.component(i)->typeName();
        std::printf("%s\n", line.c_str());
    });
}

}  // namespace

// Where a finger pressing the middle of the visible part of NAME lands in the scene, when it
// presses NAME itself; else the script fails as a player would (scrolled out of view, under a
// popup or another thing, not on the screen).
Vec2 reachablePoint(ScriptEnv& env, Object& o, const std::string& name) {
    SceneLayout layout = SceneLayout::build(env.world());
    Vec2 at;
    if (const UIElement* e = layout.element(&o)) {
        // The middle is taken after clipping: if the left 60 of a 100 wide element are cut off,
        // the press lands in the middle of the other 40, at 80 from its left edge.
        ScreenRect seen = e->clip.intersect(e->rect).intersect(kFullScreen);
        if (seen.empty()) throw ScriptError{name + " is out of view (scroll to it first)"};
        at = seen.centre();
    } else if (!screenPosition(layout, o, at)) {
        throw ScriptError{name + " is not on the screen"};
    }
    // The hit has to be the object itself. Anything else found there, even a child of it, counts
    // as covering it and is named in the error.
    Hit h = hitTest(layout, at);
    if (h.object == &o) return at;
    throw ScriptError{name + " is covered by " + (h.object ? h.object->name() : std::string("nothing that takes a press"))};
}

// A press and release at a scene point through the pointer input a player's finger uses: the
// ads on screen take it first, so what an ad covers cannot be pressed.
void pressAt(ScriptEnv& env, Vec2 scenePoint, const std::string& name) {
    // The ads decide where the scene sits on the screen, so they are read before the point is
    // converted. The ad test and the finger both work in screen points.
    AdScreen ads = currentAdScreen(env.world());
    Vec2 screen = sceneViewport(ads).toScreen(scenePoint);
    switch (adHitAt(ads, screen)) {
        case AdHit::None:
            break;
        case AdHit::Banner:
            throw ScriptError{name + " is covered by the banner ad"};
        // The ad's close button is refused as well, so a script that presses NAME cannot close an
        // ad by accident.
        case AdHit::FullScreen:
        case AdHit::Close:
        case AdHit::Covered:
            throw ScriptError{name + " is covered by the full-screen ad"};
    }
    PointerInput finger;
    // No frame runs between press and release, so the whole tap belongs to the one frame below.
    // The refusals above come first, so a refused press leaves no finger down and uses no frame.
    finger.press(env.world(), screen);
    finger.release(env.world(), screen);
    env.frame();
}

// The handlers index their arguments without checking, because readScriptLine has already matched
// the count to the usage. A usage with fewer words than its handler reads would break that.
void registerBuiltinScriptCommands() {
    registerScriptCommand("tap", "tap NAME", [](ScriptEnv& env, const std::vector<std::string>& a) {
        Object& o = env.object(a[0]);
        auto* col = o.getComponent<BoxCollider2D>();
        if (!col || !col->enabled()) throw ScriptError{a[0] + " is not tappable (no enabled collider)"};
        pressAt(env, reachablePoint(env, o, a[0]), a[0]);
    });
    registerScriptCommand("click", "click NAME", [](ScriptEnv& env, const std::vector<std::string>& a) {
        Object& o = env.object(a[0]);
        // A Button is looked for first, so an object that has both is judged by its Button alone.
        if (auto* b = o.getComponent<Button>()) {
            if (!b->interactable || !b->enabled()) throw ScriptError{a[0] + " is not interactable"};
        } else if (auto* t = o.getComponent<Toggle>()) {
            if (!t->interactable || !t->enabled()) throw ScriptError{a[0] + " is not interactable"};
        } else {
            throw ScriptError{a[0] + " is not a button or toggle"};
        }
        pressAt(env, reachablePoint(env, o, a[0]), a[0]);
    });
    // A finger drag starting on NAME by DX, DY design pixels (y down) over 0.3 s, through the
    // window's pointer input.
    registerScriptCommand("drag", "drag NAME DX DY", [](ScriptEnv& env, const std::vector<std::string>& a) {
        Object& o = env.object(a[0]);
        float dx = static_cast<float>(scriptInt(a[1], "a number of pixels"));
        float dy = static_cast<float>(scriptInt(a[2], "a number of pixels"));
        Vec2 from;
        // Asks only for a position, not for reachablePoint's clear press, so a drag is not refused
        // when something lies over NAME.
        if (!screenPosition(SceneLayout::build(env.world()), o, from)) throw ScriptError{a[0] + " is not on the screen"};
        // Scene points to where the finger is on the screen, beside the banner strip if shown.
        auto onScreen = [&](Vec2 p) { return sceneViewport(currentAdScreen(env.world())).toScreen(p); };
        PointerInput finger;
        finger.press(env.world(), onScreen(from));
        // With a fixed step of 0.02 s this makes 15 moves, so DX 150 goes 10 pixels a frame.
        // Rounding guards against a quotient that falls just short of the whole number. The loop
        // counts from 1 so that the last move covers the full distance.
        const int steps = static_cast<int>(std::lround(0.3 / env.world().fixedDelta()));
        Vec2 at = from;
        for (int i = 1; i <= steps; ++i) {
            float f = static_cast<float>(i) / static_cast<float>(steps);
            at = {from.x + dx * f, from.y + dy * f};
            // The ads are read again at each move, so if a banner comes or goes during the drag
            // the finger still follows the same scene points.
            finger.move(env.world(), onScreen(at));
            env.frame();
        }
        // Lifted where the last move ended, with one more frame so that the release is played
        // before the next command.
        finger.release(env.world(), onScreen(at));
        env.frame();
    });
    registerScriptCommand("wait", "wait SECONDS", [](ScriptEnv& env, const std::vector<std::string>& a) {
        // The time is rounded to whole frames: at a step of 0.02 s, 0.055 s is 2.75 and runs 3
        // frames, while 0.005 s runs none.
        long frames = std::lround(scriptSeconds(a[0]) / env.world().fixedDelta());
        for (long i = 0; i < frames; ++i) env.frame();
    });
    registerScriptCommand("frames", "frames N", [](ScriptEnv& env, const std::vector<std::string>& a) {
        int n = scriptInt(a[0], "a number of frames");
        if (n < 0) throw ScriptError{"expected a number of frames, got " + inQuotes(a[0])};
        // The same limit as for `wait`, counted in frames: 180000 at a step of 0.02 s.
        if (n > kLongestWait / env.world().fixedDelta())
            throw ScriptError{"expected a number of frames up to " +
                              std::to_string(std::lround(kLongestWait / env.world().fixedDelta())) + ", got " +
                              inQuotes(a[0])};
        for (int i = 0; i < n; ++i) env.frame();
    });
    registerScriptCommand("expect active", "expect active NAME on|off",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              bool want = scriptOnOff(a[1]);
                              Object* o = env.world().find(a[0], false);
                              // The parents count too: an object that is on under a parent that is
                              // off is reported as off.
                              bool on = o && o->activeInHierarchy();
                              std::string got = !o ? "no object named " + a[0] : (on ? "on" : "off");
                              // A missing object fails even when "off" is wanted, otherwise a
                              // misspelt NAME would pass.
                              if (want != on || !o) throw ScriptFailure{a[0] + " " + a[1], got};
                          });
    registerScriptCommand("expect text", "expect text NAME \"TEXT\"",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              auto* t = env.anyObject(a[0]).getComponent<Text>();
                              if (!t) throw ScriptError{a[0] + " has no text"};
                              if (t->text != a[1]) throw ScriptFailure{"text " + inQuotes(a[1]), inQuotes(t->text)};
                          });
    registerScriptCommand("expect log", "expect log \"TEXT\"", [](ScriptEnv& env, const std::vector<std::string>& a) {
        auto& log = env.app.log();
        if (!log.contains(a[0], env.runner.logMark))
            throw ScriptFailure{"log line " + inQuotes(a[0]), "no such line since the last `expect log`"};
        // The mark goes to the end of the log, not to the line that matched. After lines A and B,
        // expecting B and then A fails, because A is already behind the mark.
        env.runner.logMark = log.size();
    });
    registerScriptCommand("expect nolog", "expect nolog \"TEXT\"",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              // The mark stays where it is, so a later `expect log` can still find
                              // the lines checked here.
                              if (env.app.log().contains(a[0], env.runner.logMark))
                                  throw ScriptFailure{"no log line " + inQuotes(a[0]), "it was written"};
                          });
    registerScriptCommand("expect setting", "expect setting KEY VALUE",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              auto v = env.world().settings().describe(a[0]);
                              if (!v) throw ScriptFailure{a[0] + " = " + a[1], "no stored " + a[0]};
                              // Compared as text first and then as numbers, so 1 matches a stored
                              // 1.0. If either side cannot be read as a number, stod throws and
                              // the mismatch stands.
                              bool same = *v == a[1];
                              if (!same) {
                                  try {
                                      same = std::stod(*v) == std::stod(a[1]);
                                  } catch (...) {
                                  }
                              }
                              if (!same) throw ScriptFailure{a[0] + " = " + a[1], *v};
                          });
    registerScriptCommand("restart", "restart", [](ScriptEnv& env, const std::vector<std::string>& a) {
        env.app.restart();
        // A failed load shows only in loadError, so it is asked for here; without this the script
        // would carry on after it.
        if (!env.app.loadError().empty()) throw ScriptError{env.app.loadError()};
    });
    registerScriptCommand("print", "print tree|state|log", [](ScriptEnv& env, const std::vector<std::string>& a) {
        if (a[0] == "tree") {
            printTree(env.world());
        } else if (a[0] == "log") {
            auto& lines = env.app.log().lines();
            // Prints the lines that `expect log` would search, and leaves the mark alone.
            for (std::size_t i = env.runner.logMark; i < lines.size(); ++i) std::printf("%s\n", lines[i].c_str());
        } else if (a[0] == "state") {
            std::printf("time %.3f s, frame %ld\n", env.world().time(), env.world().frameCount());
        } else {
            throw ScriptError{"expected tree, state or log, got " + inQuotes(a[0])};
        }
    });
    registerScriptCommand("screenshot", "screenshot FILE.png", [](ScriptEnv& env, const std::vector<std::string>& a) {
        // The hook is empty until something sets it. Calling an empty std::function throws a type
        // that runText does not catch, so it is tested first.
        if (!env.runner.screenshot) throw ScriptError{"screenshots need the renderer, which this build lacks"};
        std::string err;
        if (!env.runner.screenshot(env.world(), a[0], err)) throw ScriptError{err};
    });
}

std::string inQuotes(const std::string& word) { return "\"" + word + "\""; }

std::optional<int> wholeNumber(const std::string& word) {
    int v = 0;
    // from_chars stops at the first character that does not fit, so "12a" ends short of the word's
    // end and is refused. A number too large for an int comes back as an error in `ec`.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return v;
}

int scriptInt(const std::string& word, const std::string& what) {
    if (auto v = wholeNumber(word)) return *v;
    throw ScriptError{"expected " + what + ", got " + inQuotes(word)};
}

double scriptSeconds(const std::string& word) {
    // Stays or becomes -1 for each way of failing (not plain, refused by stod, or letters left
    // over as in "5s"), so one test below catches them all.
    double v = -1;
    // No leading space or "+" and no hex, which the C parser would also take.
    bool plain = !word.empty() && !std::isspace(static_cast<unsigned char>(word[0])) && word[0] != '+' &&
                 word.find_first_of("xX") == std::string::npos;
    try {
        std::size_t used = 0;
        if (plain) v = std::stod(word, &used);
        if (used != word.size()) v = -1;
    } catch (...) {
    }
    // Written as a negated comparison so that nan, which stod accepts, is refused too; `v < 0`
    // would let it through.
    if (!(v >= 0)) throw ScriptError{"expected a number of seconds, got " + inQuotes(word)};
    // inf would run no frame at all, 1e17 would never end.
    if (!std::isfinite(v) || v > kLongestWait)
        throw ScriptError{"expected a number of seconds up to " + std::to_string(static_cast<int>(kLongestWait)) +
                          ", got " + inQuotes(word)};
    return v;
}

bool scriptOnOff(const std::string& word) {
    if (word != "on" && word != "off") throw ScriptError{"expected on or off, got " + inQuotes(word)};
    return word == "on";
}

void registerScriptCommand(const std::string& name, const std::string& usage, ScriptHandler handler) {
    auto args = words(usage);
    std::size_t nameWords = words(name).size();
    // "expect side NAME 1|2" has four words, two of them the name, which leaves two arguments. The
    // min keeps the unsigned subtraction from wrapping round when the usage is shorter than the
    // name.
    Command c{usage, args.size() - std::min(nameWords, args.size()),
              !args.empty() && args.back().ends_with("..."), std::move(handler)};
    for (auto& [n, existing] : commands())
        if (n == name) {
            // Registering a name again swaps in the new usage and handler but keeps the old place
            // in the list, and so the order shown in errors.
            existing = std::move(c);
            return;
        }
    commands().emplace_back(name, std::move(c));
}

Object& ScriptEnv::anyObject(const std::string& name) {
    Object* o = world().find(name, false);
    if (!o) throw ScriptError{"no object named " + name};
    return *o;
}

Object& ScriptEnv::object(const std::string& name) {
    Object* o = world().find(name, true);
    if (!o) {
        // The second search takes in hidden objects and serves only to tell "is hidden" from "no
        // object" in the message.
        if (world().find(name, false)) throw ScriptError{name + " is hidden"};
        throw ScriptError{"no object named " + name};
    }
    return *o;
}

bool splitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so files with Windows line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Starts a comment only where a word could begin: `a#b` is one word, and a # inside quotes
        // is text.
        if (c == '#') break;
        if (c == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // The character after a backslash is taken as it is, so \n gives the letter n and
                // not a line break.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    w += line[i++];
                }
            }
            if (!closed) {
                error = "expected a closing \", got the end of the line";
                return false;
            }
            // Added even when empty, so `""` counts as an argument. That lets `expect text` check
            // for an empty label.
            words.push_back(w);
            continue;
        }
        std::string w;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        words.push_back(w);
    }
    return true;
}

// Returns 2 when the script cannot be loaded, to tell that from the 0 or 1 of a script that was
// run.
int ScriptRunner::runFile(const std::string& path, std::string& err) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err = path + ": is a folder, not a script";
        return 2;
    }
    // A script is a page of commands; a FIFO would block the read, a huge file take the memory.
    constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        err = path + ": not a regular file";
        return 2;
    }
    // For a missing file the size query sets `ec` and this test is passed over; opening the file
    // then gives the error.
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxScriptBytes) {
        err = path + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB, not a script";
        return 2;
    }
    std::ifstream in(path);
    if (!in) {
        err = path + ": cannot open the script";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        err = path + ": cannot read the script";
        return 2;
    }
    return runText(ss.str(), path, err);
}

bool readScriptLine(const std::string& line, ScriptLine& out, std::string& error) {
    out = {};
    std::vector<std::string> words;
    if (!splitScriptLine(line, words, error)) return false;
    if (words.empty()) return true;
    std::string key = words[0];
    std::size_t argStart = 1;
    // The first word alone decides: once some command starts with "expect ", a command named just
    // "expect" could not be reached.
    if (auto second = secondWordsOf(key); !second.empty()) {
        // Built before `key` takes on the second word; for "ad" it lists the registered choices
        // with bars between them.
        std::string choices = key + " " + join(second, "|") + " ...";
        if (words.size() < 2) {
            error = "expected `" + key + " WHAT ...`, got " + inQuotes(line);
            return false;
        }
        key += " " + words[1];
        argStart = 2;
        if (!findCommand(key)) {
            error = "expected `" + choices + "`, got " + inQuotes(words[1]);
            return false;
        }
    }
    // The two-word branch has made sure of a second word, so the range is at worst empty and never
    // runs past the end.
    std::vector<std::string> args(words.begin() + static_cast<long>(argStart), words.end());
    const Command* command = findCommand(key);
    if (!command) {
        error = "expected a command, got unknown " + inQuotes(key);
        return false;
    }
    if (command->more ? args.size() < command->args : args.size() != command->args) {
        error = "expected `" + command->usage + "`, got " + std::to_string(args.size()) +
                (args.size() == 1 ? " argument" : " arguments");
        return false;
    }
    // Filled in only after the checks have passed, so a refused line leaves `out` empty.
    out.command = std::move(key);
    out.args = std::move(args);
    return true;
}

int ScriptRunner::runText(const std::string& text, const std::string& fileName, std::string& err) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Starts at the end of the log, so lines written before the script cannot satisfy its first
    // `expect log`.
    logMark = app_.log().size();
    while (std::getline(in, line)) {
        ++lineNo;
        auto where = fileName + ":" + std::to_string(lineNo) + ": ";
        ScriptLine read;
        std::string readErr;
        if (!readScriptLine(line, read, readErr)) {
            err = where + readErr;
            return 1;
        }
        if (read.command.empty()) continue;
        ScriptEnv env{app_, *this};
        try {
            // The lookup cannot come back null, since readScriptLine has just found the same name.
            // Exceptions other than the two caught below pass out of runText without a FILE:LINE.
            findCommand(read.command)->handler(env, read.args);
        } catch (const ScriptFailure& f) {
            err = where + "expected " + f.expected + ", got " + f.got;
            return 1;
        } catch (const ScriptError& e) {
            err = where + e.message;
            return 1;
        }
    }
    return 0;
}

}  // namespace fl
