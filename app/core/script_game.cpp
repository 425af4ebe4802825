// Script commands that read and drive the puzzle: level, expect state/moves/side/place/event.
#include "app/core/script.hpp"
#include "app/core/register.hpp"
#include "engine/core/world.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/dailycrossing.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"

namespace fl {
namespace {

// Hidden characters are found too, so a check does not depend on the character being shown.
CharacterMovement& character(ScriptEnv& env, const std::string& name) {
    auto* c = env.anyObject(name).getComponent<CharacterMovement>();
    if (!c) throw ScriptError{name + " is not a character"};
    return *c;
}

}  // namespace

// The `expect` commands here read the game as it stands and run no frame, so a script has to
// `wait` for a movement to finish before checking its result. Only `level` steps the world.
void registerGameScriptCommands() {
    registerScriptCommand("level", "level N", [](ScriptEnv& env, const std::vector<std::string>& a) {
        int n = scriptInt(a[0]);
        if (!levelmanager1::instance(env.world())) throw ScriptError{"the main scene has no level manager"};
        Ref<levelmanager1> lm = levelmanager1::instance(env.world());
        // The game quietly shows the map for a number it has no level of; a script means a level.
        const DataLevels* list = lm->levelData.get();
        if (!list || !list->GetLevel(n)) {
            // A missing list and an empty one both count as 0 and give the same message.
            std::size_t count = list ? list->lsLevel.size() : 0;
            throw ScriptError{"no level " + a[0] + " in the level list" +
                              (count ? " (levels 1 to " + std::to_string(count) + ")" : std::string(", which is empty"))};
        }
        // Queued as input and followed by a frame, so the load happens inside a step, as it would
        // after a player's press. The lambda keeps its own copies of the reference and the number,
        // and tests the reference again because the manager may be gone by the time it runs.
        env.world().queueInput([lm, n] {
            if (lm) lm->LevelLoader(n);
        });
        env.frame();
    });
    // The day the daily crossing takes for today, in place of the device's date.
    registerScriptCommand("daily date", "daily date YYYY-MM-DD", [](ScriptEnv& env, const std::vector<std::string>& a) {
        auto day = parseIsoDate(a[0]);
        if (!day) throw ScriptError{"expected a date as 2027-01-02, got \"" + a[0] + "\""};
        // Reached only with a date that could be read, so a bad one leaves an earlier override in
        // place.
        dailycrossing::todayOverride(env.world()) = *day;
    });
    registerScriptCommand("expect state", "expect state STATE", [](ScriptEnv& env, const std::vector<std::string>& a) {
        GameStates want;
        // An unknown state name is a mistake in the script and throws ScriptError; a known state
        // that does not match is a ScriptFailure below.
        if (!parseGameState(a[0], want)) throw ScriptError{"no game state named " + a[0]};
        GameStates got = GameManager::GetState(env.world());
        if (got != want) throw ScriptFailure{std::string("state ") + a[0], toString(got)};
    });
    registerScriptCommand("expect moves", "expect moves N", [](ScriptEnv& env, const std::vector<std::string>& a) {
        int want = scriptInt(a[0]);
        if (!GameCanvas::instance(env.world())) throw ScriptError{"there is no move counter"};
        int got = GameCanvas::instance(env.world())->moves;
        if (got != want) throw ScriptFailure{"moves " + a[0], std::to_string(got)};
    });
    registerScriptCommand("expect side", "expect side NAME 1|2", [](ScriptEnv& env, const std::vector<std::string>& a) {
        if (a[1] != "1" && a[1] != "2") throw ScriptError{"expected side 1 or 2, got \"" + a[1] + "\""};
        auto& c = character(env, a[0]);
        // Read from one flag, so the answer is 1 or 2 even for a character that `expect place`
        // finds in the boat.
        std::string got = c.charatshor1 ? "1" : "2";
        if (got != a[1]) throw ScriptFailure{a[0] + " on side " + a[1], "side " + got};
    });
    registerScriptCommand("expect place", "expect place NAME bank1|bank2|boat",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              auto& c = character(env, a[0]);
                              std::string got = placeOf(c);
                              // When placeOf has no answer, the parent's name takes its place, so
                              // the failure message can say where the character hangs in the tree.
                              if (got.empty()) got = c.object().parent() ? c.object().parent()->name() : "nowhere";
                              if (a[1] != "bank1" && a[1] != "bank2" && a[1] != "boat")
                                  throw ScriptError{"expected bank1, bank2 or boat, got \"" + a[1] + "\""};
                              if (got != a[1]) throw ScriptFailure{a[0] + " in " + a[1], got};
                          });
    registerScriptCommand("expect event", "expect event NAME", [](ScriptEnv& env, const std::vector<std::string>& a) {
        // Unlike `expect log`, this moves no mark of the runner's.
        if (!Analytics_Controller::wasSent(env.world(), a[0]))
            throw ScriptFailure{"analytics event " + a[0], "it was not sent"};
    });
}

}  // namespace fl
