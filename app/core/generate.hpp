#pragma once
// `generate`: the catalogue of graded puzzles written to a file.
#include <set>
#include <string>
#include <vector>

#include "game/crossing/Generate.hpp"

namespace fl {

void registerGenerateCommand();

// The canonical and play keys of the puzzle descriptions in `paths` (files, or folders whose
// .json files that are descriptions count); throws for a named file that cannot be read as one.
std::set<std::string> knownKeys(const std::vector<std::string>& paths);

}  // namespace fl
