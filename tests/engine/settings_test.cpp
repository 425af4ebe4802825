/*
 * Checks the Settings store against real files: the constructor reads the file, setters change
 * memory and mark the store dirty, and save() or saveWhenDue() writes through a temporary file
 * that is renamed into place. Most tests write with one Settings object and read back with a fresh
 * one, so that values come from the disk and not from memory. Broken files and out-of-range values
 * are fed in as parameters, and the kept copies and log lines they cause are counted, which relies
 * on the fixture clearing the process-wide log first. The last tests cover the write at the end of
 * a world step and the listener that hears of finished writes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

using ::testing::HasSubstr;

// Returns an empty string for a missing file as well as for an empty one, so a test that cares
// about the difference checks exists() first.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream closes on return, so a store built afterwards sees the complete text.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Counts matching lines, not matches: a line that holds the text twice counts once.
std::size_t linesContaining(const std::string& needle) {
    std::size_t n = 0;
    for (auto& l : processLog().lines())
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

struct SettingsTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path file() const { return dir.path / "settings.json"; }
    // The one kept copy of an unreadable file (empty when there is none, or more than one).
    std::filesystem::path corrupt() const {
        // Looked up on each call because copies appear while a test runs. The empty path also
        // makes exists(corrupt()) false, which lets a test assert that nothing was set aside.
        auto copies = keptCopies(file());
        return copies.size() == 1 ? copies[0] : std::filesystem::path();
    }
    // Asks the store's own naming function, so a test that blocks or plants the temporary file
    // hits the very path that save() uses.
    std::filesystem::path tmp() const { return temporaryFileOf(file()); }
    void SetUp() override { processLog().clear(); }
};

TEST_F(SettingsTest, DefaultsUntilSetAndHasKeyTracksStoredKeysOnly) {
    Settings s(file());
    EXPECT_FALSE(s.hasKey("level"));
    EXPECT_EQ(s.getInt("level", 7), 7);
    EXPECT_EQ(s.getFloat("volume", 0.25f), 0.25f);
    EXPECT_EQ(s.getString("language", "English"), "English");
    // describe() gives an empty optional for an absent key, not an empty text.
    EXPECT_FALSE(s.describe("level").has_value());

    s.setInt("level", 3);
    EXPECT_TRUE(s.hasKey("level"));
    EXPECT_EQ(s.getInt("level", 7), 3);
    // A value of another kind is not converted: the caller's default comes back.
    EXPECT_EQ(s.getFloat("level", 0.5f), 0.5f);
    EXPECT_EQ(s.getString("level", "none"), "none");

    s.deleteKey("level");
    EXPECT_FALSE(s.hasKey("level"));
    EXPECT_EQ(s.getInt("level", 7), 7);
    // Nothing was saved, so nothing was written.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsTest, ValuesRoundTripAcrossAReloadKeepingTheirKind) {
    {
        Settings s(file());
        s.setInt("stars", 42);
        s.setInt("negative", -5);
        s.setFloat("volume", 0.75f);
        // In plain JSON a whole float is easily read back as an integer. The reload therefore
        // checks both sides: getFloat gives 1.0 and getInt falls back to its default.
        s.setFloat("whole", 1.0f);  // must stay a float, not become the integer 1
        s.setFloat("zero", 0.0f);
        s.setString("language", "Hindi");
        s.setString("quoted", "a \"b\" \\ c\nd");
        s.setString("empty", "");
        s.setInt("dropped", 9);
        s.deleteKey("dropped");
        ASSERT_TRUE(s.save());
        EXPECT_FALSE(s.dirty());
    }
    Settings r(file());
    EXPECT_EQ(r.getInt("stars"), 42);
    EXPECT_EQ(r.getInt("negative"), -5);
    EXPECT_EQ(r.getFloat("volume"), 0.75f);
    EXPECT_EQ(r.getFloat("whole", -1.0f), 1.0f);
    EXPECT_EQ(r.getInt("whole", -1), -1);
    EXPECT_EQ(r.getFloat("zero", -1.0f), 0.0f);
    EXPECT_EQ(r.getInt("zero", -1), -1);
    EXPECT_EQ(r.getString("language"), "Hindi");
    EXPECT_EQ(r.getString("quoted"), "a \"b\" \\ c\nd");
    EXPECT_TRUE(r.hasKey("empty"));
    // The default "x" shows that the empty text was really stored; with "" as the default a lost
    // key would look the same.
    EXPECT_EQ(r.getString("empty", "x"), "");
    EXPECT_FALSE(r.hasKey("dropped"));
    EXPECT_EQ(r.describe("stars"), "42");
    EXPECT_EQ(r.describe("volume"), "0.75");
    EXPECT_EQ(r.describe("language"), "Hindi");
    EXPECT_TRUE(processLog().lines().empty());
}

TEST_F(SettingsTest, DeleteAllIsPersisted) {
    {
        Settings s(file());
        s.setInt("a", 1);
        s.setString("b", "x");
        // Without this first save the file would have nothing to lose, and the empty reload would
        // prove nothing about deleteAll().
        ASSERT_TRUE(s.save());
        s.deleteAll();
        ASSERT_TRUE(s.save());
    }
    Settings r(file());
    EXPECT_FALSE(r.hasKey("a"));
    EXPECT_FALSE(r.hasKey("b"));
}

TEST_F(SettingsTest, SavesGoThroughATemporaryFileThatNeverReplacesGoodData) {
    {
        Settings s(file());
        s.setInt("level", 4);
        ASSERT_TRUE(s.save());
    }
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(tmp()))
        << "the temporary file is renamed, not left behind";

    // A crash in the middle of a later write leaves a half-written temporary file.
    writeFile(tmp(), "{\"level\": 9, \"tru");
    {
        Settings s(file());
        // The half-written 9 is ignored: only the settings file itself is read, and a leftover
        // temporary is not reported as a broken file.
        EXPECT_EQ(s.getInt("level"), 4);
        EXPECT_FALSE(std::filesystem::exists(corrupt()));
        s.setInt("level", 5);
        ASSERT_TRUE(s.save());
    }
    EXPECT_FALSE(std::filesystem::exists(tmp()));
    EXPECT_EQ(Settings(file()).getInt("level"), 5);
    EXPECT_TRUE(processLog().lines().empty());
}

TEST_F(SettingsTest, AWriteThatCannotCompleteLeavesTheOldFileIntact) {
    {
        Settings s(file());
        s.setInt("level", 4);
        ASSERT_TRUE(s.save());
    }
    // Taken after the good save, so the comparison below covers the whole file byte for byte and
    // not just the level.
    std::string before = readFile(file());
    // Something in the way of the temporary file makes the write fail before the rename.
    std::filesystem::create_directory(tmp());
    {
        Settings s(file());
        s.setInt("level", 6);
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(s.dirty()) << "a failed save is retried later";
        EXPECT_EQ(readFile(file()), before);
        // The blocking folder is empty, so a plain remove is enough. The same store then succeeds
        // with the change it still holds, without the value being set again.
        std::filesystem::remove(tmp());
        EXPECT_TRUE(s.save());
    }
    EXPECT_EQ(Settings(file()).getInt("level"), 6);
    EXPECT_EQ(linesContaining("could not write"), 1u);
}

TEST_F(SettingsTest, AFailingDiskIsRetriedWithGrowingPausesAndReportedOnce) {
    Settings s(file());
    // A folder under the temporary file's name cannot be opened for writing, which stands for a
    // failing disk without needing one.
    std::filesystem::create_directory(tmp());  // every write fails until it goes
    s.setInt("level", 3);
    // Sixty frames a second for two seconds: tries at 0, 0.5 and 1.5 s only.
    for (int frame = 0; frame < 84; ++frame) EXPECT_FALSE(s.saveWhenDue(frame / 60.0));
    // The loop ends at frame 83, which is 83 / 60 = 1.38 s. The tries at 0 and 0.5 s fall inside
    // it; the pause then doubles from 0.5 to 1 s, so the next try is due at 1.5 s and is made by
    // the calls below.
    EXPECT_TRUE(s.failing());
    EXPECT_EQ(linesContaining("could not write"), 1u);
    std::filesystem::remove(tmp());
    // Time comes in as an argument, so the test picks the moment. The way is already clear here,
    // and false can only mean that the pause still holds.
    EXPECT_FALSE(s.saveWhenDue(1.45)) << "not due yet";
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(s.saveWhenDue(1.5));
    EXPECT_FALSE(s.failing());
    EXPECT_EQ(Settings(file()).getInt("level"), 3);
    EXPECT_EQ(linesContaining("written again"), 1u);

    // Pauses double up to half a minute and start again after a success.
    std::filesystem::create_directory(tmp());
    s.setInt("level", 4);
    // With pauses of 0.5, 1, 2, 4, 8, 16 and then 30 s, the tries fall at about 10, 10.5, 11.5,
    // 13.5, 17.5, 25.5, 41.5 and 71.5 s, and every 30 s after that. By 200 s the pause has long
    // reached its limit.
    double t = 10;
    for (; t < 200; t += 1.0 / 60) s.saveWhenDue(t);
    EXPECT_TRUE(s.failing());
    EXPECT_EQ(linesContaining("could not write"), 2u) << "one line per run of failures";
    std::filesystem::remove(tmp());
    // The pause is at most 30 s, so the change is written within that.
    bool written = false;
    // The extra 0.05 s is three frames of slack, since a try happens on the first frame at or
    // after its due time. The loop stops at the first successful write.
    for (double end = t + 30.05; t < end && !written; t += 1.0 / 60) written = s.saveWhenDue(t);
    EXPECT_TRUE(written);
    EXPECT_EQ(Settings(file()).getInt("level"), 4);
}

struct CorruptCase {
    const char* name;
    const char* text;
};

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

// TEST_P needs both bases: the fixture supplies the folder and the clean log, the interface
// supplies GetParam().
class CorruptSettings : public SettingsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettings, IsSetAsideReportedOnceAndDefaultsAreUsed) {
    writeFile(file(), GetParam().text);
    {
        Settings s(file());
        EXPECT_FALSE(s.hasKey("level"));
        EXPECT_EQ(s.getInt("level", 1), 1);
        EXPECT_EQ(s.getString("language", "English"), "English");
        EXPECT_FALSE(std::filesystem::exists(file()));
        // Has to come before the content check: for the Empty case a missing copy would also read
        // as "".
        ASSERT_TRUE(std::filesystem::exists(corrupt()));
        EXPECT_EQ(readFile(corrupt()), GetParam().text) << "the unreadable file is kept as it was";
        ASSERT_EQ(processLog().lines().size(), 1u);
        EXPECT_THAT(processLog().lines()[0], HasSubstr("settings.json"));
        // The line names the copy as well as the original, so the kept file can be found from the
        // log alone.
        EXPECT_THAT(processLog().lines()[0], HasSubstr(corrupt().filename().string()));

        s.setInt("level", 2);
        ASSERT_TRUE(s.save());
    }
    Settings r(file());
    EXPECT_EQ(r.getInt("level"), 2);
    EXPECT_EQ(processLog().lines().size(), 1u) << "reported once, and the next file reads cleanly";
    EXPECT_EQ(readFile(corrupt()), GetParam().text);
}

// Truncated stops inside a key. Empty shows that a file of zero bytes counts as broken, unlike a
// missing file, which is silent. NotAnObject is valid JSON of the wrong shape.
INSTANTIATE_TEST_SUITE_P(Files, CorruptSettings,
                         ::testing::Values(CorruptCase{"Truncated", "{\"level\": 3, \"langu"},
                                           CorruptCase{"Empty", ""},
                                           CorruptCase{"Garbage", "\x01\x02 not json"},
                                           CorruptCase{"NotAnObject", "[1, 2, 3]"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One value the game could not have written, beside good ones: only that value is dropped.
struct BadValue {
    const char* name;
    const char* json;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadValue.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }

class OutOfRangeSetting : public SettingsTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(OutOfRangeSetting, ReadsAsAbsentWhileTheOtherValuesAreKeptAndTheFileIsCopiedAside) {
    // Floats are stored as {"float": 0.5}, which keeps them apart from integers; "bad" takes the
    // value under test, for example 4294967299.
    const std::string text = std::string("{\"maxunlockedlevel\": 7, \"MUSIC_KEY\": {\"float\": 0.5}, ") +
                             "\"language\": \"Hindi\", \"bad\": " + GetParam().json + "}";
    writeFile(file(), text);
    {
        Settings s(file());
        EXPECT_FALSE(s.hasKey("bad"));
        EXPECT_EQ(s.getInt("bad", -1), -1);
        EXPECT_EQ(s.getFloat("bad", -1.0f), -1.0f);
        EXPECT_EQ(s.getInt("maxunlockedlevel"), 7);
        EXPECT_EQ(s.getFloat("MUSIC_KEY"), 0.5f);
        EXPECT_EQ(s.getString("language"), "Hindi");
        ASSERT_FALSE(corrupt().empty());
        EXPECT_EQ(readFile(corrupt()), text) << "the file as it was is kept";
        ASSERT_EQ(processLog().lines().size(), 1u);
        EXPECT_THAT(processLog().lines()[0], HasSubstr("bad"));
        // Dirty although no setter ran: dropping a value while reading is itself a change that has
        // to reach the file.
        EXPECT_TRUE(s.dirty()) << "the file is rewritten without the value";
        ASSERT_TRUE(s.save());
    }
    Settings r(file());
    EXPECT_EQ(r.getInt("maxunlockedlevel"), 7);
    EXPECT_EQ(r.getFloat("MUSIC_KEY"), 0.5f);
    EXPECT_FALSE(r.hasKey("bad"));
    EXPECT_EQ(keptCopies(file()).size(), 1u) << "the rewritten file reads cleanly";
    EXPECT_EQ(processLog().lines().size(), 1u);
}

// 1e39 lies above the largest float, about 3.4e38. 4294967299 is 2^32 + 3 and would become 3 if it
// were cut to 32 bits; -2147483649 is one below the smallest int. 9223372036854775808 is 2^63, one
// more than a signed 64-bit integer holds. The tagged cases show that "float" must hold a number
// and be the only member.
INSTANTIATE_TEST_SUITE_P(
    Values, OutOfRangeSetting,
    ::testing::Values(BadValue{"FloatBeyondFloatRange", "{\"float\": 1e39}"},
                      BadValue{"BareFloatBeyondFloatRange", "-1e39"},
                      BadValue{"IntegerAbove32Bits", "4294967299"},
                      BadValue{"IntegerBelow32Bits", "-2147483649"},
                      BadValue{"TwoToThe63", "9223372036854775808"},
                      BadValue{"List", "[3]"},
                      BadValue{"Null", "null"},
                      BadValue{"Boolean", "true"},
                      BadValue{"TaggedText", "{\"float\": \"0.5\"}"},
                      BadValue{"TaggedWithMore", "{\"float\": 0.5, \"x\": 1}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, The32BitLimitsAndTheFloatLimitsThemselvesAreKept) {
    // The accepted side of the limits above: -2147483648 is kept where -2147483649 is dropped, and
    // the largest float survives being written as a decimal.
    writeFile(file(), "{\"lo\": -2147483648, \"hi\": 2147483647, \"big\": {\"float\": 3.4028234663852886e38}}");
    Settings s(file());
    EXPECT_EQ(s.getInt("lo"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.getInt("hi"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.getFloat("big"), std::numeric_limits<float>::max());
    EXPECT_TRUE(keptCopies(file()).empty());
    EXPECT_TRUE(processLog().lines().empty());
}

TEST_F(SettingsTest, ANonFiniteFloatIsNeverStoredSoTheFileAlwaysReadsBack) {
    {
        Settings s(file());
        s.setInt("maxunlockedlevel", 9);
        s.setFloat("MASTER_KEY", 0.25f);
        // A value that is not finite is ignored, not stored as a default or a deletion: this key
        // keeps 0.25, and the two below never come into being.
        s.setFloat("MASTER_KEY", std::numeric_limits<float>::infinity());
        s.setFloat("MUSIC_KEY", -std::numeric_limits<float>::infinity());
        s.setFloat("SOUND_KEY", std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(s.getFloat("MASTER_KEY"), 0.25f) << "the last storable value stays";
        EXPECT_FALSE(s.hasKey("MUSIC_KEY"));
        EXPECT_FALSE(s.hasKey("SOUND_KEY"));
        ASSERT_TRUE(s.save());
    }
    // JSON has no infinity or NaN, and nlohmann::json writes them as null, a value the reader
    // drops. Finding no null shows that none got through.
    EXPECT_EQ(readFile(file()).find("null"), std::string::npos);
    Settings r(file());
    EXPECT_EQ(r.getInt("maxunlockedlevel"), 9);
    EXPECT_EQ(r.getFloat("MASTER_KEY"), 0.25f);
    EXPECT_TRUE(keptCopies(file()).empty());
}

TEST_F(SettingsTest, EveryUnreadableVersionIsKeptUpToABoundThatSparesTheFirst) {
    // The first broken file is the one that may still hold the real progress.
    for (int i = 0; i < kKeptCopies + 3; ++i) {
        // The number makes each broken file different, so the copies that remain show which ones
        // were given up.
        writeFile(file(), "{\"version\": " + std::to_string(i) + ", broken");
        Settings s(file());
        EXPECT_FALSE(s.hasKey("version"));
    }
    auto copies = keptCopies(file());
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(kKeptCopies));
    EXPECT_EQ(readFile(copies.front()), "{\"version\": 0, broken");
    // The loop above wrote versions 0 to kKeptCopies + 2. Were the bound 5, versions 0 to 7 would
    // be written and 0, 4, 5, 6 and 7 kept: copy k holds version 3 + k, and 1 to 3 are gone.
    for (int k = 1; k < kKeptCopies; ++k)
        EXPECT_EQ(readFile(copies[static_cast<std::size_t>(k)]),
                  "{\"version\": " + std::to_string(3 + k) + ", broken")
            << "then the most recent ones, oldest first";
    // Each broken file is reported, including those whose copies were discarded later.
    EXPECT_EQ(processLog().lines().size(), static_cast<std::size_t>(kKeptCopies + 3));
}

struct WorldSettings : WorldFixture {};

TEST_F(WorldSettings, ChangesReachTheDataDirAtTheEndOfTheFrame) {
    world->settings().setInt("level", 8);
    world->settings().setFloat("volume", 1.0f);
    auto file = data.path / "settings.json";
    EXPECT_FALSE(std::filesystem::exists(file));
    // The setters alone left no file; one step writes both changes without an explicit save().
    world->step();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(world->settings().dirty());
    Settings onDisk(file);
    EXPECT_EQ(onDisk.getInt("level"), 8);
    EXPECT_EQ(onDisk.getFloat("volume", -1.0f), 1.0f);
}

// A browser copies the data folder to persistent storage after each write: it must hear of
// every finished write, and of no failed one.
TEST(StoredFileListener, HearsOfEachFileOnceItIsInPlace) {
    TempDir dir;
    auto file = dir.path / "settings.json";
    std::vector<bool> inPlace;
    // Reads the final path from inside the call, so a listener called before the rename would
    // record false. It captures locals by reference and must be removed before they go out of
    // scope.
    setStoredFileListener([&] { inPlace.push_back(readFile(file) == "{\"a\": 1}\n"); });
    EXPECT_TRUE(writeFileAtomically(file, "{\"a\": 1}\n"));
    // A regular file cannot contain another, so the write to blocked/save.json has to fail.
    std::ofstream(dir.path / "blocked") << "a file where a folder should be";
    EXPECT_FALSE(writeFileAtomically(dir.path / "blocked" / "save.json", "{}\n"));
    setStoredFileListener(nullptr);
    EXPECT_TRUE(writeFileAtomically(file, "{}\n"));
    // A single true: the failed write added nothing, and neither did the one after the listener
    // was removed.
    EXPECT_EQ(inPlace, std::vector<bool>{true});
}

}  // namespace
}  // namespace fl::test
