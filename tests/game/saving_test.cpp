/*
 * Checks that a failed write is reported to the player and that the data survives until it can be
 * stored. Each test blocks one file, changes a value, unblocks the file and then looks for the
 * value on disk or after a restart. Settings and the inventory go through separate files.
 */
#include <gtest/gtest.h>

#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/InventorySystem.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using namespace Korv::Inventory;

// A folder where the temporary file goes makes every write of that file fail, even for root.
struct Saving : GameFixture {
    void block(const std::string& file) { std::filesystem::create_directory(data.path / (file + ".tmp")); }
    void unblock(const std::string& file) { std::filesystem::remove(data.path / (file + ".tmp")); }
    bool noticeShown() { return obj("SaveNotice").activeInHierarchy(); }
};

TEST_F(Saving, ThePlayerIsToldWhileSettingsCannotBeWrittenAndNothingIsLost) {
    frames(1);
    EXPECT_FALSE(noticeShown());
    block("settings.json");
    world().settings().setInt("lastlevelplayed", 4);
    frames(30);
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(comp<Text>("SaveNotice").text, "Progress is not being saved");
    unblock("settings.json");
    // Nothing is changed again after the block is lifted; the wait is long enough for the settings
    // to be tried once more on their own.
    wait(31);
    EXPECT_FALSE(noticeShown());
    // Opens the file afresh, so the value comes from disk and not from the running game's memory.
    EXPECT_EQ(Settings(data.path / "settings.json").getInt("lastlevelplayed"), 4);
}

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
    EXPECT_EQ(InventorySavableData::GetCurrentItemIndex(world(), CategoryID::Category_B), 3);
    frames(1);
    EXPECT_FALSE(noticeShown());
    // A second SaveFile on the same path, again to read what was really written.
    SaveFile onDisk(data.path, InventorySavableData::DATABASE_NAME);
    onDisk.load();
    EXPECT_EQ(onDisk.getInt("Category_B_Item_Index"), 3);
    EXPECT_TRUE(onDisk.getBool("Category_A_4_unlocked"));
}

TEST_F(Saving, QuittingMakesALastTryAtAnUnwrittenInventoryChange) {
    frames(1);
    block(InventorySavableData::DATABASE_NAME);
    InventorySavableData::SetCurrent(world(), CategoryID::Category_A, 2);
    // No frame runs between lifting the block and boot(), so the write made on quitting is what
    // saves the choice.
    unblock(InventorySavableData::DATABASE_NAME);
    boot();  // the game quits and starts again
    EXPECT_EQ(InventorySavableData::GetCurrentItemIndex(world(), CategoryID::Category_A), 2);
}

}  // namespace
}  // namespace fl::test
