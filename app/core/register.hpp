#pragma once

namespace fl {

// The headless program's subcommands (`script`, `check`, `solve`, and `play`, which says so
// when no window is built in) and the script driver's commands. Registers the engine's and the
// game's types too. Call once from main; later calls do nothing.
void registerCoreCommands();

// The pieces, one per file.
void registerBuiltinScriptCommands();
void registerGameScriptCommands();
void registerHintScriptCommands();
void registerUiScriptCommands();
void registerPlayCommand();
void registerScriptSubcommand();
void registerCheckCommands();

}  // namespace fl
