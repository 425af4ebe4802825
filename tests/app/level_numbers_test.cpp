// A shipped level with one number changed to one its rules cannot work with: refused when it is
// loaded, naming the file and the field, so neither the game nor the checker runs it.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/check.hpp"
#include "tests/engine/test_support.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;

// The shipped content with files of it edited: each edited file's folder is rebuilt from
// links to the shipped files, with the edited one a copy.
struct EditedLevel : ::testing::Test {
    // The edited content and the player's data go to separate temporary folders, so a check writes
    // nothing among the content files.
    TempDir content, data;
    // Starts with one link for each top-level entry of the shipped content, so a folder that no
    // test edits is the shipped one.
    void SetUp() override {
        fs::path real = FERRY_CONTENT_DIR;
        for (auto& e : fs::directory_iterator(real))
            fs::create_directory_symlink(e.path(), content.path / e.path().filename());
    }
    // The first edit in a folder swaps its link for a real folder of file links; a later edit
    // there finds the real folder and keeps it, so edits to different files add up. Two edits of
    // the same file do not: the text is read from the shipped file each time, and the second copy
    // replaces the first.
    void editFile(const std::string& folder, const std::string& name, const std::string& from,
                  const std::string& to) {
        fs::path real = FERRY_CONTENT_DIR;
        fs::path here = content.path / folder;
        if (fs::is_symlink(here)) {
            // Removing a symlink takes away the link alone; the shipped folder behind it stays.
            fs::remove(here);
            fs::create_directory(here);
            for (auto& e : fs::directory_iterator(real / folder))
                fs::create_symlink(e.path(), here / e.path().filename());
        }
        std::ifstream in(real / folder / name);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Only the first match is replaced, so `from` must be long enough for its first match to
        // be the one meant.
        auto at = text.find(from);
        // Catches a case whose text no longer stands in the shipped file and would test unedited
        // content. ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(at, std::string::npos) << from << " is not in " << name;
        text.replace(at, from.size(), to);
        // The link has to go first: writing through it would change the shipped file.
        fs::remove(here / name);
        std::ofstream(here / name) << text;
    }
    void edit(int level, const std::string& from, const std::string& to) {
        editFile("levels", "Level" + std::to_string(level) + ".json", from, to);
    }
    AppOptions options() {
        AppOptions o;
        o.contentDir = content.path;
        o.dataDir = data.path;
        return o;
    }
    // Each fault gets a line of its own. The result is both the message of a failed test and the
    // text the tests search.
    static std::string faults(const LevelCheck& c) {
        std::string s;
        for (auto& f : c.faults) s += "\n  " + f;
        return s;
    }
};

// One case: in level `level`, `from` becomes `to`, and a fault must then contain `message`. `name`
// becomes part of the test's name, so it must be unique in the suite and hold only characters that
// gtest allows there.
struct BadNumber {
    const char* name;
    int level;
    std::string from, to;
    std::string message;  // after "levels/LevelN.json: <object>: "
};
// gtest finds this overload by itself and prints the name instead of the bytes of the struct.
void PrintTo(const BadNumber& c, std::ostream* os) {
    *os << c.name;
}

class NumberOutOfRange : public EditedLevel, public ::testing::WithParamInterface<BadNumber> {};

// The file and the message must stand in the same fault; two faults holding one each would not
// count. The optimum must be empty, as a level refused at loading leaves nothing to search.
TEST_P(NumberOutOfRange, IsRefusedAtLoadNamingFileAndField) {
    const BadNumber& c = GetParam();
    edit(c.level, c.from, c.to);
    LevelCheck check = checkLevel(options(), c.level);
    ASSERT_FALSE(check.ok());
    const std::string file = "levels/Level" + std::to_string(c.level) + ".json: ";
    bool named = false;
    for (auto& f : check.faults)
        named =
            named || (f.find(file) != std::string::npos && f.find(c.message) != std::string::npos);
    EXPECT_TRUE(named) << faults(check);
    EXPECT_FALSE(check.optimum.has_value()) << "nothing was searched";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NumberOutOfRange,
    ::testing::Values(
        BadNumber{"NegativeCrossingTime", 6, "\"timetaken\": 5", "\"timetaken\": -5",
                  "Timetaken.timetaken: expected an integer from 1 to 1000, got -5"},
        BadNumber{"ZeroCrossingTime", 22, "\"timetaken\": 6", "\"timetaken\": 0",
                  "Timetaken.timetaken: expected an integer from 1 to 1000, got 0"},
        BadNumber{"FractionalCrossingTime", 6, "\"timetaken\": 5", "\"timetaken\": 5.5",
                  "Timetaken.timetaken: expected an integer, got 5.5"},
        BadNumber{"NoTimeBudget", 22, "\"giventime\": 30", "\"giventime\": 0",
                  "Timetakenwincondition.giventime: expected an integer from 1 to 100000, got 0"},
        BadNumber{"NegativeCoin", 14, "\"objval\": 8", "\"objval\": -8",
                  "objects.objval: expected an integer from 0 to 1000000, got -8"},
        BadNumber{"WeightBeyondTheBoat", 3, "\"weight\": 100", "\"weight\": 101",
                  "CharacterMovement.weight: expected an integer from 0 to 100, got 101"},
        BadNumber{
            "NegativeMoveLimit", 8, "\"Minimummovesallowed\": 9", "\"Minimummovesallowed\": -9",
            "leastmovesGameOver.Minimummovesallowed: expected an integer from 1 to 10000, got -9"},
        BadNumber{"EndlessHint", 1, "\"steps\": [",
                  "\"steps\": [" +
                      [] {
                          // These 10001 entries alone are one over the limit, so the case holds
                          // whatever steps the level already has. The last comma joins them to the
                          // shipped steps, and the expected message stops before the total, which
                          // depends on those.
                          std::string s;
                          for (int i = 0; i < 10001; ++i)
                              s += "{\"type\": \"BoatMovement\", \"boat\": \"@Boat\"}, ";
                          return s;
                      }(),
                  "levelhint.steps: expected at most 10000 entries, got "}),
    [](const auto& info) { return std::string(info.param.name); });

// What a level uses and the content lacks: each one reported, naming the object and the type.
struct MissingAsset {
    const char* name;
    // `folder` and `file` pick the content file to edit, `from` and `to` are the edit, and `fault`
    // must appear in the check's report.
    std::string folder, file, from, to;
    std::string fault;
};
void PrintTo(const MissingAsset& c, std::ostream* os) {
    *os << c.name;
}

class MissingContent : public EditedLevel, public ::testing::WithParamInterface<MissingAsset> {};

// Both cases check level 1, even when the edited file is the shared text table, because the text
// taken away is that level's.
TEST_P(MissingContent, IsReportedByTheCheck) {
    const MissingAsset& c = GetParam();
    editFile(c.folder, c.file, c.from, c.to);
    LevelCheck check = checkLevel(options(), 1);
    EXPECT_FALSE(check.ok());
    EXPECT_NE(faults(check).find(c.fault), std::string::npos) << faults(check);
}

// "EnglishRules" misspells the language key instead of deleting the entry, so the table is still
// valid JSON and lacks just that text.
INSTANTIATE_TEST_SUITE_P(
    Content, MissingContent,
    ::testing::Values(MissingAsset{"Picture", "levels", "Level1.json",
                                   "\"sprite\": \"art/ui/hand\"",
                                   "\"sprite\": \"art/ui/no_such_hand\"",
                                   ": SpriteRenderer: picture \"art/ui/no_such_hand\" is missing"},
                      MissingAsset{"EnglishRules", "i18n", "levels.json",
                                   "\"English\": \"Get the boatman",
                                   "\"Englisch\": \"Get the boatman",
                                   "text \"levels/Level1\" is missing in English (rules text)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The main scene's own: a phrase missing from ui.json, a sound missing from the content.
TEST_F(EditedLevel, TheWholeCheckReportsTheMainScenesMissingPhrasesAndSounds) {
    editFile("i18n", "ui.json", "\"Hindi\": \"प्रगति सहेजी नहीं जा रही है\"", "\"Hindu\": \"x\"");
    editFile("scenes", "main.json", "\"clip\": \"audio/Tap_Sound\"",
             "\"clip\": \"audio/No_Tap_Sound\"");
    AppOptions o = options();
    // Both edits must show in this one result: the missing phrase may not hide the missing sound.
    std::vector<std::string> faults = mainSceneAssetFaults(o);
    std::string all;
    for (auto& f : faults) all += "\n  " + f;
    EXPECT_NE(
        all.find(
            "NoticeCanvas/SaveNotice: LocalizedText: phrase \"ui/not_saving\" is missing in Hindi"),
        std::string::npos)
        << all;
    EXPECT_NE(all.find(": SoundManager: sound \"audio/No_Tap_Sound\" is missing"),
              std::string::npos)
        << all;
}

TEST_F(EditedLevel, AContentFileBeyondTheSizeLimitIsRefusedBeforeItIsRead) {
    // Replaces "{" by itself, for the side effect: `levels` becomes a real folder, where
    // Level1.json can be removed and written anew without touching the shipped one.
    edit(1, "{", "{");
    fs::remove(content.path / "levels/Level1.json");
    std::ofstream(content.path / "levels/Level1.json") << "{}";
    // 16 << 20 is 16777216 bytes, so the file is a single byte over the limit.
    fs::resize_file(content.path / "levels/Level1.json", (16u << 20) + 1);  // sparse: no disk used
    LevelCheck check = checkLevel(options(), 1);
    ASSERT_FALSE(check.ok());
    EXPECT_NE(faults(check).find("Level1.json: larger than 16 MiB"), std::string::npos)
        << faults(check);
}

// Numbers in range can still make a search large; it stops at its bound with a clear fault.
// Both searches, the value's and the scene's, stop at their bound and say so.
TEST_F(EditedLevel, TheSearchStopsAtItsBoundAndSaysWhy) {
    edit(6, "{", "{");
    struct Case {
        bool onScene;
        const char* says;
    };
    for (Case c : {Case{true, "the search gave up after 20 situations"},
                   Case{false, "the search stopped at its cap of 20 positions"}}) {
        SCOPED_TRACE(c.onScene ? "scene" : "value");
        // With the stored play and the texts switched off, the expected fault has to come from the
        // search.
        CheckSettings s;
        s.playStored = false;
        s.checkTexts = false;
        s.onScene = c.onScene;
        s.maxSituations = 20;
        s.maxPositions = 20;
        LevelCheck check = checkLevel(options(), 6, s);
        ASSERT_FALSE(check.ok());
        EXPECT_NE(faults(check).find(c.says), std::string::npos) << faults(check);
        // Taking the larger counter serves both searches; 21 leaves room for one step beyond the
        // bound of 20.
        EXPECT_LE(std::max(check.situations, check.positions), 21u);
        // Keeps the default bounds. The same search must now pass and count more than 20, which
        // shows that the bound, not the level, stopped the run above.
        CheckSettings unbounded{false, false};
        unbounded.onScene = c.onScene;
        LevelCheck full = checkLevel(options(), 6, unbounded);
        EXPECT_TRUE(full.ok()) << faults(full);
        EXPECT_GT(std::max(full.situations, full.positions), 20u);
    }
}

}  // namespace
}  // namespace fl::test
