#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"

struct DataLevel {
    int ID = 0;
    std::string NAME_LEVEL;
};

// A chapter of the map: levels FIRST to LAST (numbers, inclusive) under one title. TITLE is
// the phrase key of its shown title ("chapters/1").
struct DataChapter {
    std::string TITLE;
    int FIRST = 0;
    int LAST = 0;
};

// The level list: entry k describes level k + 1.
class DataLevels : public fl::Component {
public:
    std::vector<DataLevel> lsLevel;
    // In level order; a list without chapters is one chapter of every level.
    std::vector<DataChapter> lsChapter;
    // Entry ID - 1, or null when the list has no such entry.
    const DataLevel* GetLevel(int ID) const;
    // The chapters as the map shows them: lsChapter when it tiles the list (each chapter
    // begins where the one before it ended, the first at level 1, the last ends at the last
    // level, each has a title), else one chapter of every level. What is wrong with lsChapter,
    // one sentence each, goes to `faults`.
    std::vector<DataChapter> chapters(std::vector<std::string>* faults = nullptr) const;
};
