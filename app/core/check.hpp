#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"
#include "game/crossing/Crossing.hpp"

namespace fl {

// One crossing of a solution: who rides, from which bank.
struct Crossing {
    std::vector<int> passengers;  // indexes into the level's characters
    bool fromShore1 = true;
};

// What the level checker found out about one level.
struct LevelCheck {
    int number = 0;
    std::string title;
    std::vector<std::string> characters;  // template paths of the characters, e.g. "@Shore1/Goat"
    std::optional<int> optimum;           // least crossings of a win; empty when unsolvable
    int stored = -1;                      // crossings of the stored solution
    std::vector<Crossing> solution;       // an optimal one, when solvable
    std::set<std::string> reasonKeys;     // failure-reason keys written during the search
    int judged = 0;                       // crossings judged by the rule components
    std::size_t situations = 0;           // distinct situations the search reached
    std::uint64_t trace = 0;              // digest of every judgement: verdict, result, frame
    std::string twinsOff;                 // why look-alike characters were told apart (empty: they were not)
    std::string onScene;                  // why the search played the scene (empty: it searched the value)
    std::size_t positions = 0;            // positions reached
    std::size_t memoryBytes = 0;          // what the search kept of them, about
    bool capped = false;                  // it stopped at the position cap
    std::string key;                      // the puzzle's canonical key (empty: judged on the scene)
    std::string playKey;                  // crossing::playKey of its grade (empty: not graded)
    double difficulty = 0;                // crossing::difficulty of its grade (0: not graded)
    std::vector<std::string> faults;
    bool ok() const { return faults.empty(); }
};

struct CheckSettings {
    bool playStored = true;   // play the stored solution through the game
    bool checkTexts = true;   // rules text and reasons in every language
    // Judge running every frame in full instead of passing quickly over frames in which
    // nothing is due: slower, and the same judgements, which is what it is there to show.
    bool plainFrames = false;
    // After every decided crossing load the level as the game does, instead of only building
    // it again: slower, and the same judgements.
    bool reloadEachTime = false;
    // Judge every crossing by playing it through the scene instead of the value: the oracle
    // the value is proved against, and the only way for levels with rules the value lacks.
    bool onScene = false;
    // The search stops, with a fault that says so, after this many positions.
    std::size_t maxPositions = 4'000'000;
    // The scene search gives up, with a fault, beyond this many situations: a level whose numbers
    // let the time or the moves grow without end would otherwise search until memory runs out.
    // The shipped levels need at most a few thousand.
    std::size_t maxSituations = 200000;
};

// Checks one level of the list of the content dir in `app` (a fresh data dir is used).
LevelCheck checkLevel(const AppOptions& app, int number, const CheckSettings& settings = {});
// The value against the scene: every crossing the value can reach in level `number` (or a
// seeded sample of `sample` of them) is judged by the value and played through the scene, and
// each difference of verdict, arrival, reasons written or reason shown is told.
struct Agreement {
    std::size_t crossings = 0;  // reachable crossings: positions times crews
    std::size_t compared = 0;   // of them played through the scene
    std::map<std::string, int> outcomes;  // the verdicts compared, by kind
    std::vector<std::string> differences;
};
Agreement compareWithScene(const AppOptions& app, int number, std::size_t sample, std::uint32_t seed);
// Level `number` of the list read as a value (empty, with `error` set, when it does not load).
std::optional<crossing::Puzzle> levelPuzzle(const AppOptions& app, int number, std::string* error = nullptr);
// The pictures, sounds and phrases the main scene (map, popups, notices) uses and the content
// lacks; `check` of the whole catalogue reports them first.
std::vector<std::string> mainSceneAssetFaults(const AppOptions& app);
// Number of levels in the content's level list (0 when the main scene does not load).
int levelCount(const AppOptions& app, std::string* error = nullptr);
// A chapter of the level list with what the whole list's check found of it.
struct ChapterCheck {
    std::string title;  // its phrase key
    int first = 0, last = 0;
    double easiest = 0, hardest = 0;
    std::vector<std::string> faults;
};
// What is wrong with the list as a whole, from the checks of its levels (in list order): two
// levels that are one puzzle or play alike (crossing::playKey), chapters that do not tile the list, have fewer than 10 or more
// than 15 levels, or lack a title in a language, and, from level `firstMade` on, a level
// easier than the one before it or harder by more than `maxRise` (from `risesFrom` in a test).
struct ListCheck {
    std::vector<ChapterCheck> chapters;
    std::vector<std::string> faults;  // of the list, beside those of its chapters
    bool ok() const;
};
constexpr int firstMade = 26;
constexpr double maxRise = 1.25;
ListCheck checkList(const AppOptions& app, const std::vector<LevelCheck>& levels,
                    int risesFrom = firstMade);
// The one-line summary of a level: number, title, optimum, stored, verdict.
std::string summaryLine(const LevelCheck& c);
// What `solve` says of a level: its optimum, that no solution exists, or what kept the search
// from finishing; with the positions explored and the memory they took.
std::string solveReport(const LevelCheck& c);
// A solution in the level file's step form (a JSON list of steps).
std::string stepsJson(const LevelCheck& c);

}  // namespace fl
