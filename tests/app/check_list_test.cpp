// The checks of the level list as a whole: one puzzle shipped twice under other names, chapters
// that do not tile the list or lack a title, a difficulty curve that falls back or leaps. The
// content is the real one with a short list of its own: levels 1 to 10 as shipped, level 11
// made from level 5's description with every name changed and the look-alikes reordered, and
// levels 12 and 13 two keepers ferrying two enemies that may never meet, a lion and a fox under
// one rule, a dog and a pig under the other: two rule kinds, one play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/check.hpp"
#include "app/core/make_level.hpp"
#include "game/crossing/Description.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every name `n` in the description (the cast's and the rules' references) becomes "X" + n, and
// the cast is listed from the last to the first of each kind.
json renamed(json d) {
    std::set<std::string> names;
    for (auto& c : d["cast"]) names.insert(c["name"].get<std::string>());
    std::function<void(json&)> walk = [&](json& v) {
        if (v.is_string() && names.count(v.get<std::string>()))
            v = "X" + v.get<std::string>();
        else if (v.is_array() || v.is_object())
            for (auto& x : v) walk(x);
    };
    walk(d["cast"]);
    walk(d["rules"]);
    std::reverse(d["cast"].begin(), d["cast"].end());
    d["title"] = "The same again";
    return d;
}

// Two keepers who row and two animals who do not, kept apart by `rule`.
json enemies(const char* rule, const char* a, const char* b) {
    const std::string na = std::string(a) + "1", nb = std::string(b) + "1";
    return json{{"title", "Enemies"},
                {"seats", 2},
                {"cast", json::array({{{"name", "Keeper1"}, {"look", "keeper"}},
                                      {{"name", "Keeper2"}, {"look", "keeper"}},
                                      {{"name", na},
                                       {"look", a},
                                       {"rows", false},
                                       {"Notcompatible", json::array({json::array({nb})})}},
                                      {{"name", nb},
                                       {"look", b},
                                       {"rows", false},
                                       {"Notcompatible", json::array({json::array({na})})}}})},
                {"rules", json::array({json{{"type", "win"}},
                                       json{{"type", rule}, {"people", json::array({na, nb})}}})}};
}

struct ListFixture : ::testing::Test {
    static inline TempDir* content = nullptr;
    static void SetUpTestSuite() {
        content = new TempDir;
        const fs::path real = FERRY_CONTENT_DIR, dir = content->path;
        for (auto& e : fs::directory_iterator(real)) {
            auto name = e.path().filename();
            if (name == "levels" || name == "i18n") continue;
            fs::create_directory_symlink(e.path(), dir / name);
        }
        fs::create_directories(dir / "levels");
        fs::create_directories(dir / "i18n");
        for (const char* t : {"ui.json", "levels.json", "ads.json"})
            fs::create_symlink(real / "i18n" / t, dir / "i18n" / t);
        std::ofstream(dir / "i18n/made.json")
            << R"({"phrases": {"chapters/1": {"English": "One", "Hindi": "एक"}}})";
        for (int n = 1; n <= 10; ++n) {
            const std::string f = "Level" + std::to_string(n) + ".json";
            fs::create_symlink(real / "levels" / f, dir / "levels" / f);
        }
        const json made[] = {renamed(json::parse(readFile(real / "puzzles/Level5.json"))),
                             enemies("lionandfoxGameover", "lion", "fox"),
                             enemies("dogaandpigsGameover", "dog", "pig")};
        for (int n = 11; n <= 13; ++n) {
            const std::string stem = "Level" + std::to_string(n);
            const MadeLevel level = makeLevel(crossing::parseDescription(made[n - 11].dump()),
                                              "levels/" + stem, dir);
            std::ofstream(dir / "levels" / (stem + ".json")) << levelText(level.level);
            mergePhrases(dir / "i18n/made.json", level.phrases);
        }
        json list = json::parse(readFile(real / "levels/list.json"));
        json levels = json::array();
        for (int n = 1; n <= 13; ++n)
            levels.push_back({{"ID", n}, {"NAME_LEVEL", "levels/Level" + std::to_string(n)}});
        for (auto& c : list["components"])
            if (c["type"] == "DataLevels") {
                c["lsLevel"] = levels;
                c["lsChapter"] =
                    json::array({json{{"TITLE", "chapters/1"}, {"FIRST", 1}, {"LAST", 10}},
                                 json{{"TITLE", "chapters/9"}, {"FIRST", 11}, {"LAST", 13}}});
            }
        std::ofstream(dir / "levels/list.json") << list.dump(1);
    }
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }
    TempDir data;
    AppOptions options() {
        AppOptions o;
        o.contentDir = content->path;
        o.dataDir = data.path;
        return o;
    }
    std::vector<LevelCheck> checkAll() {
        std::vector<LevelCheck> all;
        for (int n = 1; n <= 13; ++n) all.push_back(checkLevel(options(), n));
        return all;
    }
};

bool has(const std::vector<std::string>& faults, const std::string& text) {
    for (auto& f : faults)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string s;
    for (auto& f : faults) s += "\n  " + f;
    return s;
}

TEST_F(ListFixture, OnePuzzleTwiceAndChaptersThatDoNotFitAreFaultsOfTheList) {
    const std::vector<LevelCheck> levels = checkAll();
    for (auto& l : levels) EXPECT_TRUE(l.ok()) << "level " << l.number << joined(l.faults);
    const ListCheck list = checkList(options(), levels);
    EXPECT_FALSE(list.ok());
    EXPECT_TRUE(has(list.faults, "levels 5 and 11 are the same puzzle")) << joined(list.faults);
    EXPECT_FALSE(has(list.faults, "levels 5 and 11 play alike")) << "told once";
    EXPECT_TRUE(has(list.faults, "levels 12 and 13 play alike")) << joined(list.faults);
    EXPECT_NE(levels[11].key, levels[12].key) << "two rule kinds";
    EXPECT_EQ(list.faults.size(), 2u) << joined(list.faults);
    ASSERT_EQ(list.chapters.size(), 2u);
    EXPECT_TRUE(list.chapters[0].faults.empty()) << joined(list.chapters[0].faults);
    EXPECT_EQ(list.chapters[0].first, 1);
    EXPECT_EQ(list.chapters[0].last, 10);
    EXPECT_GT(list.chapters[0].hardest, list.chapters[0].easiest);
    const auto& second = list.chapters[1].faults;
    EXPECT_TRUE(has(second, "has 3 levels, not 10 to 15")) << joined(second);
    EXPECT_TRUE(has(second, "title \"chapters/9\" is missing in English")) << joined(second);
    EXPECT_TRUE(has(second, "title \"chapters/9\" is missing in Hindi")) << joined(second);
    // Level 11 was made from level 5's description: the same difficulty, other names.
    EXPECT_DOUBLE_EQ(levels[10].difficulty, levels[4].difficulty);
    EXPECT_EQ(levels[10].key, levels[4].key);
}

// The hand-made levels were never ordered by difficulty: measured from level 1 the curve falls
// back (level 6 is easier than level 5) and leaps (level 5 after level 4).
TEST_F(ListFixture, ACurveThatFallsBackOrLeapsIsAFault) {
    const std::vector<LevelCheck> levels = checkAll();
    ASSERT_GT(levels[4].difficulty, levels[5].difficulty);
    ASSERT_GT(levels[4].difficulty, levels[3].difficulty + maxRise);
    const ListCheck from1 = checkList(options(), levels, 1);
    EXPECT_TRUE(has(from1.faults, "level 6 (difficulty")) << joined(from1.faults);
    EXPECT_TRUE(has(from1.faults, "is easier than level 5 before it")) << joined(from1.faults);
    EXPECT_TRUE(has(from1.faults, "level 5 (difficulty")) << joined(from1.faults);
    EXPECT_TRUE(has(from1.faults, "harder than level 4")) << joined(from1.faults);
    // From level 26 on (the made levels) there is nothing here to rise.
    const ListCheck made = checkList(options(), levels);
    for (auto& f : made.faults) EXPECT_EQ(f.find("difficulty"), std::string::npos) << f;
}

}  // namespace
}  // namespace fl::test
