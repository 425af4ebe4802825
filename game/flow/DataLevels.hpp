#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"

struct DataLevel {
    int ID = 0;
    std::string NAME_LEVEL;
};

// The level list: entry k describes level k + 1.
class DataLevels : public fl::Component {
public:
    std::vector<DataLevel> lsLevel;
    // Entry ID - 1, or null when the list has no such entry.
    const DataLevel* GetLevel(int ID) const;
};
