#include "game/flow/DataLevels.hpp"

#include "engine/data/registry.hpp"

FL_RECORD(DataLevel);
FL_RECORD(DataChapter);

FL_REGISTER_DATA(DataLevel) {
    fl::registerRecord<DataLevel>("DataLevel", [](auto& r) {
        r.field("ID", &DataLevel::ID);
        r.field("NAME_LEVEL", &DataLevel::NAME_LEVEL);
    });
    fl::registerRecord<DataChapter>("DataChapter", [](auto& r) {
        r.field("TITLE", &DataChapter::TITLE);
        r.field("FIRST", &DataChapter::FIRST);
        r.field("LAST", &DataChapter::LAST);
    });
}

const DataLevel* DataLevels::GetLevel(int ID) const {
    if (ID < 1 || ID > static_cast<int>(lsLevel.size())) return nullptr;
    return &lsLevel[static_cast<std::size_t>(ID - 1)];
}

FL_REGISTER(DataLevels, "", [](auto& t) {
    t.field("lsLevel", &DataLevels::lsLevel);
    t.field("lsChapter", &DataLevels::lsChapter);
});
