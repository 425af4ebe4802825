// The game's components live in the folders beside this file, one class per file pair.
namespace ferry_game_anchor {
[[maybe_unused]] int anchor = 0;
}
