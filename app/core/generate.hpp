#pragma once
// `generate`: the catalogue of graded puzzles written to a file.
#include "game/crossing/Generate.hpp"

namespace fl {

void registerGenerateCommand();

}  // namespace fl
