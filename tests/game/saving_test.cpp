/*
 * Exercises the storing of settings and inventory choices when the disk refuses a write, when a
 * stored file cannot be read, and when two copies of the game share one folder. Each test spoils
 * something under data.path, lets the game run on or start again, then looks at two things: which
 * notice is active and what bytes are on disk. The fixture's app and world live in memory, so
 * values are read back through a fresh object or a restart where the disk itself is in question.
 * Files are planted only after app.reset(), and boot() then starts a game that meets them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/InventorySystem.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using namespace Korv::Inventory;

// A folder where the temporary file goes makes every write of that file fail, even for root.
struct Saving : GameFixture {
    // Uses the same temporary path as unblock(), so both must be given the same file name. The
    // folder stays empty, which is what lets unblock() remove it: std::filesystem::remove throws
    // on a folder with contents.
    void block(const std::string& file) { std::filesystem::create_directory(temporaryFileOf(data.path / file)); }
    void unblock(const std::string& file) { std::filesystem::remove(temporaryFileOf(data.path / file)); }
    bool noticeShown() { return obj("SaveNotice").activeInHierarchy(); }
};

// No setting is changed after unblock(), so the value found on disk at the end can only come from
// the game trying the refused write again by itself.
TEST_F(Saving, ThePlayerIsToldWhileSettingsCannotBeWrittenAndNothingIsLost) {
    frames(1);
    EXPECT_FALSE(noticeShown());
    block("settings.json");
    world().settings().setInt("lastlevelplayed", 4);
    frames(30);
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(comp<Text>("SaveNotice").text, "Progress is not being saved");
    unblock("settings.json");
    wait(31);
    EXPECT_FALSE(noticeShown());
    // A second Settings object reads the file afresh; asking world().settings() would only show
    // the value held in memory.
    EXPECT_EQ(Settings(data.path / "settings.json").getInt("lastlevelplayed"), 4);
}

// Two different kinds of change are made while writing fails, a current item and an unlocked item,
// so that the later write must carry both and not just the last one.
TEST_F(Saving, AnInventoryChoiceTheDiskRefusedIsKeptAndWrittenLater) {
    frames(1);
    block(InventorySavableData::DATABASE_NAME);
    InventorySavableData::SetCurrent(world(), CategoryID::Category_B, 3);
    InventorySavableData::SetItemUnlocked(world(), CategoryID::Category_A, 4);
    frames(1);
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(InventorySavableData::GetCurrentItemIndex(world(), CategoryID::Category_B), 3) << "kept in memory";
    EXPECT_TRUE(InventorySavableData::IsItemUnLocked(world(), CategoryID::Category_A, 4));
    unblock(InventorySavableData::DATABASE_NAME);
    // The disk can be written again but no frame has run yet. The read must still give 3, so it
    // must not fall back to the older contents on disk.
    EXPECT_EQ(InventorySavableData::GetCurrentItemIndex(world(), CategoryID::Category_B), 3);
    frames(1);
    EXPECT_FALSE(noticeShown());
    // A separate SaveFile loads from disk, bypassing the game's memory. The keys show the stored
    // layout: choosing 3 in Category_B gives Category_B_Item_Index, and unlocking item 4 of
    // Category_A gives Category_A_4_unlocked.
    SaveFile onDisk(data.path, InventorySavableData::DATABASE_NAME);
    onDisk.load();
    EXPECT_EQ(onDisk.getInt("Category_B_Item_Index"), 3);
    EXPECT_TRUE(onDisk.getBool("Category_A_4_unlocked"));
}

TEST_F(Saving, QuittingMakesALastTryAtAnUnwrittenInventoryChange) {
    frames(1);
    block(InventorySavableData::DATABASE_NAME);
    // No frame runs between this change and boot(), so the retry that the previous test saw during
    // a frame gets no chance; the write is left to the shutdown.
    InventorySavableData::SetCurrent(world(), CategoryID::Category_A, 2);
    unblock(InventorySavableData::DATABASE_NAME);
    boot();  // the game quits and starts again
    EXPECT_EQ(InventorySavableData::GetCurrentItemIndex(world(), CategoryID::Category_A), 2);
}

// The notices of stored progress that is not what it seems, one at a time, in both languages.
struct StoredProgress : Saving {
    std::filesystem::path settings() { return data.path / "settings.json"; }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a following boot() reads it.
    void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // A file that cannot be opened comes back as an empty string, without an error.
    std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns names in the fixed order of this list. Comparing the whole vector therefore checks
    // both that the expected notice is up and that the other three are not.
    std::vector<std::string> shownNotices() {
        std::vector<std::string> out;
        for (auto* n : {"OtherCopyNotice", "NotLoadedNotice", "SaveNotice", "KeptCopyNotice"})
            if (obj(n).activeInHierarchy()) out.push_back(n);
        return out;
    }
    void hindi() {
        LocalizationManager::instance(world())->setlanguage("Hindi");
        frames(2);
    }
};

TEST_F(StoredProgress, ACorruptSettingsFileIsKeptAsideAndThePlayerIsToldUntilTheyTapItAway) {
    // The running game is ended before the file is planted, so that nothing it writes while
    // closing can replace the bytes under test.
    app.reset();
    // The text breaks off inside a key, so the JSON as a whole does not parse, even though the
    // value 5 before it is complete.
    write(settings(), "{\"maxunlockedlevel\": 5, \"lastlev");
    boot();
    frames(2);
    EXPECT_EQ(shownNotices(), std::vector<std::string>{"KeptCopyNotice"});
    EXPECT_EQ(comp<Text>("KeptCopyNotice").text, "Progress could not be read; a copy of it was kept. Tap to close.");
    // An ASSERT, because the next line indexes the first copy and must not run on an empty list.
    ASSERT_EQ(keptCopies(settings()).size(), 1u);
    EXPECT_EQ(read(keptCopies(settings())[0]), "{\"maxunlockedlevel\": 5, \"lastlev");
    hindi();
    EXPECT_EQ(comp<Text>("KeptCopyNotice").text, "प्रगति पढ़ी नहीं जा सकी; उसकी एक प्रति रखी गई है। बंद करने के लिए छुएँ।");
    click("KeptCopyNotice");
    frames(1);
    EXPECT_TRUE(shownNotices().empty());
    boot();
    frames(2);
    EXPECT_TRUE(shownNotices().empty()) << "the next start reads its own clean file";
}

TEST_F(StoredProgress, ASettingsFileThatIsAFifoIsRefusedAndTheGameStartsSayingProgressIsNotLoaded) {
    app.reset();
    // mkfifo fails if the path already exists, so the old settings file has to go first; removing
    // a path that is not there is no error.
    std::filesystem::remove(settings());
    ASSERT_EQ(::mkfifo(settings().c_str(), 0644), 0);
    boot();  // would wait for a writer forever
    frames(2);
    EXPECT_EQ(shownNotices(), std::vector<std::string>{"NotLoadedNotice"});
    EXPECT_EQ(comp<Text>("NotLoadedNotice").text, "Progress could not be loaded, and it is not being saved");
    levelmanager1::instance(world())->LevelLoader(1);
    frames(5);
    // A save that renamed a temporary file over this path would have left a regular file, so the
    // type alone shows that no replacement took place.
    EXPECT_EQ(std::filesystem::status(settings()).type(), std::filesystem::file_type::fifo) << "never replaced";
    hindi();
    EXPECT_EQ(comp<Text>("NotLoadedNotice").text, "प्रगति लोड नहीं हो सकी, और वह सहेजी नहीं जा रही है");
}

TEST_F(StoredProgress, AFifoInventoryFileLeavesTheGameRunningAndSaysSo) {
    app.reset();
    std::filesystem::remove(data.path / InventorySavableData::DATABASE_NAME);
    ASSERT_EQ(::mkfifo((data.path / InventorySavableData::DATABASE_NAME).c_str(), 0644), 0);
    boot();
    frames(2);
    // The change gives the game something to store, so the checks below also cover the moment of
    // saving and not just the start.
    InventorySavableData::SetCurrent(world(), CategoryID::Category_A, 1);
    frames(1);
    EXPECT_EQ(shownNotices(), std::vector<std::string>{"NotLoadedNotice"});
    EXPECT_EQ(std::filesystem::status(data.path / InventorySavableData::DATABASE_NAME).type(),
              std::filesystem::file_type::fifo);
}

// A is open; B starts on the same folder, wins and unlocks; A then changes a setting. B was
// told it saves nothing, and A's rewrite cannot undo what is on disk: nothing of B's reached it.
TEST_F(StoredProgress, ASecondCopyOnTheSameFolderSaysSoAndCannotLoseTheFirstCopysProgress) {
    frames(2);
    world().settings().setInt("maxunlockedlevel", 5);
    frames(1);
    // The frame before this has put the 5 on disk. These exact bytes are the yardstick for what
    // the second copy must leave alone.
    const std::string before = read(settings());
    EXPECT_TRUE(shownNotices().empty());

    // The second game takes the first one's options and so opens the same data folder. It is
    // stepped by hand through its own world.
    AppOptions o = app->options();
    GameApp second(o);
    ASSERT_EQ(second.loadError(), "");
    second.world().step();
    second.world().step();
    EXPECT_FALSE(second.world().ownsDataDir());
    EXPECT_TRUE(second.world().find("OtherCopyNotice", true)) << "the second copy says it is not saving";
    EXPECT_EQ(second.world().settings().getInt("maxunlockedlevel"), 5) << "it plays from the progress it read";
    second.world().settings().setInt("maxunlockedlevel", 2);
    InventorySavableData::SetItemUnlocked(second.world(), CategoryID::Category_A, 3);
    second.world().step();
    EXPECT_EQ(read(settings()), before) << "the second copy wrote nothing";
    // Holds in two ways: there is no inventory file at all, or there is one but the first copy
    // does not see item 3 as unlocked.
    EXPECT_FALSE(std::filesystem::exists(data.path / InventorySavableData::DATABASE_NAME) &&
                 InventorySavableData::IsItemUnLocked(world(), CategoryID::Category_A, 3));

    // A different key is changed on purpose. The first copy's write must still carry its own 5 for
    // maxunlockedlevel, not the 2 set in the second copy.
    world().settings().setFloat("MUSIC_KEY", 0.0f);
    frames(1);
    EXPECT_EQ(Settings(settings(), false).getInt("maxunlockedlevel"), 5);
    EXPECT_TRUE(shownNotices().empty()) << "the first copy owns the folder and says nothing";
}

TEST_F(StoredProgress, ASettingsFileThatCannotBeReadIsNotWrittenOverAndThePlayerIsTold) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file; the store's own test covers this as another user";
    app.reset();
    write(settings(), "{\"maxunlockedlevel\": 5}");
    ::chmod(settings().c_str(), 0);
    boot();
    frames(2);
    EXPECT_EQ(shownNotices(), std::vector<std::string>{"NotLoadedNotice"});
    world().settings().setInt("lastlevelplayed", 2);
    frames(2);
    ::chmod(settings().c_str(), 0600);
    // The permissions were put back just above because read() could not open the file otherwise
    // and would return an empty string.
    EXPECT_EQ(read(settings()), "{\"maxunlockedlevel\": 5}");
}

}  // namespace
}  // namespace fl::test
