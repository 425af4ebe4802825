/*
 * Drives SaveFile through load, set, save and load again on real files in a temporary folder,
 * checking the map, the file and the log along the way. Changes stay in memory until save(), and
 * load() replaces whatever the map held. A file that does not parse as a map is moved aside whole,
 * while one bad record costs only itself and leaves a copy of the file. The log is shared by the
 * whole process, so the fixture empties it before each test and lines can be counted exactly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/store/savefile.hpp"
#include "engine/store/stored_file.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

struct SaveFileTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path file() const { return dir.path / "Inventory"; }
    void SetUp() override { processLog().clear(); }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a SaveFile loads it.
    void write(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
};

TEST_F(SaveFileTest, AMissingFileIsAnEmptyMapAndTheFirstSaveCreatesIt) {
    SaveFile f(dir.path, "Inventory");
    f.load();
    EXPECT_EQ(f.size(), 0u);
    EXPECT_EQ(f.getInt("Category_A_Item_Index", 3), 3);
    EXPECT_FALSE(f.getBool("Category_A_1_unlocked"));
    EXPECT_FALSE(std::filesystem::exists(file())) << "loading alone writes nothing";
    ASSERT_TRUE(f.save());
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(temporaryFileOf(dir.path / "Inventory")));
    EXPECT_TRUE(processLog().lines().empty());
}

TEST_F(SaveFileTest, IntegersAndBooleansSurviveASaveAndKeepTheirKind) {
    {
        SaveFile f(dir.path, "Inventory");
        f.load();
        f.setInt("index", 1);  // an integer 1 is not the boolean true
        f.setBool("flag", true);
        f.setInt("zero", 0);
        f.setBool("off", false);
        // Overwrites the 1 set above, so four keys remain and the reload reads 4.
        f.setInt("index", 4);  // replaces
        ASSERT_TRUE(f.save());
        f.clear();
        EXPECT_FALSE(f.hasKey("index")) << "clear empties the map in memory only";
    }
    SaveFile g(dir.path, "Inventory");
    g.load();
    EXPECT_EQ(g.size(), 4u);
    EXPECT_EQ(g.getInt("index", -1), 4);
    EXPECT_TRUE(g.getBool("flag"));
    // A default that differs from the stored value tells a stored 0 or false from a missing key.
    EXPECT_EQ(g.getInt("zero", -1), 0);
    EXPECT_TRUE(g.hasKey("off"));
    EXPECT_FALSE(g.getBool("off", true));
    // The other kind reads as the default.
    EXPECT_EQ(g.getInt("flag", -1), -1);
    EXPECT_FALSE(g.getBool("index", false));
    // Loading again replaces the map instead of merging into it.
    g.setInt("extra", 9);
    g.load();
    EXPECT_FALSE(g.hasKey("extra"));
}

// Serves both suites below: text is a whole file in the first and the value of one record in the
// second. what ends up in the test name, so it may hold only letters and digits and must be unique
// within its suite.
struct Unreadable {
    const char* what;
    const char* text;
};
struct SaveFileCorrupt : SaveFileTest, ::testing::WithParamInterface<Unreadable> {};

TEST_P(SaveFileCorrupt, IsSetAsideReportedOnceAndReadsEmpty) {
    write(GetParam().text);
    SaveFile f(dir.path, "Inventory");
    f.load();
    EXPECT_EQ(f.size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file()));
    auto copies = keptCopies(file());
    // Fatal, because copies[0] below needs an element.
    ASSERT_EQ(copies.size(), 1u);
    auto aside = copies[0];
    std::stringstream kept;
    kept << std::ifstream(aside).rdbuf();
    EXPECT_EQ(kept.str(), GetParam().text);
    ASSERT_EQ(processLog().lines().size(), 1u);
    EXPECT_NE(processLog().lines()[0].find("Inventory"), std::string::npos);
    // The next cycles find no file and say nothing more.
    f.setInt("index", 2);
    ASSERT_TRUE(f.save());
    f.load();
    EXPECT_EQ(f.getInt("index"), 2);
    EXPECT_EQ(processLog().lines().size(), 1u);
}

// NotAMap and Text are valid JSON; they fail because the top level is not an object.
INSTANTIATE_TEST_SUITE_P(Files, SaveFileCorrupt,
                         ::testing::Values(Unreadable{"Malformed", "{\"index\": "},
                                           Unreadable{"NotAMap", "[1, 2]"},
                                           Unreadable{"Text", "\"two\""}),
                         [](const auto& i) { return std::string(i.param.what); });

// One unexpected value among the records: the records that can be read are kept, unlocks
// included, and only the odd one is dropped.
struct SaveFileBadRecord : SaveFileTest, ::testing::WithParamInterface<Unreadable> {};

TEST_P(SaveFileBadRecord, DropsOnlyThatRecordAndKeepsACopyOfTheFile) {
    // For Fraction the last record reads "Category_B_Item_Index": 0.5, so the file holds three
    // records and two are left after loading.
    const std::string text = std::string("{\"Category_A_Item_Index\": 2, \"Category_B_1_unlocked\": true, ") +
                             "\"Category_B_Item_Index\": " + GetParam().text + "}";
    write(text);
    {
        SaveFile f(dir.path, "Inventory");
        f.load();
        EXPECT_EQ(f.size(), 2u);
        EXPECT_EQ(f.getInt("Category_A_Item_Index", -1), 2);
        EXPECT_TRUE(f.getBool("Category_B_1_unlocked"));
        EXPECT_FALSE(f.hasKey("Category_B_Item_Index"));
        auto copies = keptCopies(file());
        ASSERT_EQ(copies.size(), 1u);
        std::stringstream kept;
        kept << std::ifstream(copies[0]).rdbuf();
        EXPECT_EQ(kept.str(), text);
        ASSERT_EQ(processLog().lines().size(), 1u);
        EXPECT_NE(processLog().lines()[0].find("Category_B_Item_Index"), std::string::npos);
        ASSERT_TRUE(f.save()) << "the file is rewritten without the odd record";
    }
    SaveFile g(dir.path, "Inventory");
    g.load();
    EXPECT_EQ(g.size(), 2u);
    EXPECT_TRUE(g.getBool("Category_B_1_unlocked"));
    // Still one copy: the rewritten file has no bad record, so the second load neither copies nor
    // logs.
    EXPECT_EQ(keptCopies(file()).size(), 1u);
    EXPECT_EQ(processLog().lines().size(), 1u);
}

// Beyond32Bits is 2^32 + 3, which cut to 32 bits would pass for the index 3. Negative64Bit is
// -2^63, whose low 32 bits are 0, so it would look like an index too. Both have to be dropped, not
// narrowed.
INSTANTIATE_TEST_SUITE_P(Records, SaveFileBadRecord,
                         ::testing::Values(Unreadable{"Text", "\"two\""}, Unreadable{"Fraction", "0.5"},
                                           Unreadable{"Beyond32Bits", "4294967299"},
                                           Unreadable{"Negative64Bit", "-9223372036854775808"},
                                           Unreadable{"Null", "null"}, Unreadable{"List", "[1]"},
                                           Unreadable{"Map", "{\"a\": 1}"}),
                         [](const auto& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace fl::test
