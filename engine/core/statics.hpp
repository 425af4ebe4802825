#pragma once
#include <functional>

namespace fl {

// Game statics (manager instances, static events, the current game state) live for the
// process; a restart of the game in the same process puts them back to their initial values.
int addStaticReset(std::function<void()> reset);
void removeStaticReset(int id);
void resetStatics();

}  // namespace fl
