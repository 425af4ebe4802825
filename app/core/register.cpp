/*
 * Fills the type, subcommand and script-command registries on the first call; the work sits in the
 * initialiser of a function-local static, which the language runs only once.
 */
#include "app/core/register.hpp"

#include "engine/register.hpp"
#include "game/register.hpp"

namespace fl {

void registerCoreCommands() {
    static const bool done = [] {
        registerEngineTypes();
        registerGameTypes();
        registerPlayCommand();  // in the order --help lists them
        registerScriptSubcommand();
        registerCheckCommands();
        registerBuiltinScriptCommands();
        registerGameScriptCommands();
        registerHintScriptCommands();
        registerUiScriptCommands();
        return true;
    }();
    (void)done;
}

}  // namespace fl
