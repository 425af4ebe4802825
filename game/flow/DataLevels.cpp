/*
 * Registers the level list and its chapters as data records and answers questions about them.
 * chapters() walks lsChapter once, carrying the level number the next chapter must begin with, and
 * collects a sentence for each mismatch. The list is returned as written only when nothing was
 * collected; otherwise one untitled chapter spans the levels, so each of them still belongs to a
 * chapter.
 */
#include "game/flow/DataLevels.hpp"

#include <algorithm>

#include "engine/data/registry.hpp"
#include "game/crossing/Counted.hpp"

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
    // The place in the list decides, not the entry's own ID field: GetLevel(3) reads lsLevel[2].
    return &lsLevel[static_cast<std::size_t>(ID - 1)];
}

std::vector<DataChapter> DataLevels::chapters(std::vector<std::string>* faults) const {
    const int levels = static_cast<int>(lsLevel.size());
    std::vector<DataChapter> whole;
    // With no levels this stays empty, and so does the fallback result.
    if (levels > 0) whole.push_back({"", 1, levels});
    if (lsChapter.empty()) return whole;
    std::vector<std::string> found;
    auto say = [&](std::size_t i, const std::string& what) {
        const DataChapter& c = lsChapter[i];
        found.push_back("chapter " + std::to_string(i + 1) +
                        (c.TITLE.empty() ? std::string() : " (" + c.TITLE + ")") + " " + what);
    };
    int next = 1;  // the level the next chapter must begin with
    for (std::size_t i = 0; i < lsChapter.size(); ++i) {
        const DataChapter& c = lsChapter[i];
        if (c.TITLE.empty()) say(i, "has no TITLE");
        if (c.FIRST != next)
            say(i,
                "begins at level " + std::to_string(c.FIRST) + ", expected " +
                    std::to_string(next) +
                    (i == 0 ? " (the first level)" : " (the level after the chapter before it)"));
        if (c.LAST < c.FIRST)
            say(i, "ends at level " + std::to_string(c.LAST) + ", before its first level " +
                       std::to_string(c.FIRST));
        else if (c.LAST > levels)
            say(i, "ends at level " + std::to_string(c.LAST) +
                       ", past the last level of the list (" + std::to_string(levels) + ")");
        // A chapter that ends too early must not pull the expectation back: after 1 to 5, a
        // chapter 6 to 3 leaves next at 6, not 4.
        next = std::max(next, c.LAST + 1);
    }
    // Looked at only when each chapter passed by itself. Chapters 1 to 5 and 6 to 8 over 10 levels
    // leave next at 9 instead of 11, so the sentence names level 8.
    if (found.empty() && next != levels + 1)
        found.push_back("the chapters end at level " + std::to_string(next - 1) +
                        ", but the list has " + crossing::counted(levels, "level", "levels"));
    if (found.empty()) return lsChapter;
    // Appended, so sentences the caller already holds are kept.
    if (faults) faults->insert(faults->end(), found.begin(), found.end());
    return whole;
}

FL_REGISTER(DataLevels, "", [](auto& t) {
    t.field("lsLevel", &DataLevels::lsLevel);
    t.field("lsChapter", &DataLevels::lsChapter);
});
