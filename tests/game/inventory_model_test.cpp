/*
 * Drives the inventory without opening its screen: the tests raise the item-select events
 * themselves, then look at what reached the disk and what was announced back. A listener
 * component, put into the world before each fixture test, collects the announcements. The save is
 * loaded anew for each look, so those assertions do not rest on values kept in memory. Key names
 * such as Category_B_Item_Index are spelled out in full, because a changed key would leave
 * existing saves unread.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/store/savefile.hpp"
#include "game/inventory/BaseItemUI.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/InventorySystem.hpp"
#include "game/inventory/PurchaseHandler.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using namespace Korv::Inventory;

// Counts what the inventory announces.
struct Heard : Component {
    std::vector<Item> changes;
    std::vector<std::pair<bool, Item>> purchases;
    void onEnable() override {
        InventorySystem::OnItemChange.add(this, &Heard::OnChange);
        PurchaseHandler::OnPurchaseComplete.add(this, &Heard::OnPurchase);
    }
    void OnChange(Item i) { changes.push_back(i); }
    void OnPurchase(bool ok, Item i) { purchases.emplace_back(ok, i); }
};

struct Inventory : GameFixture {
    // SetUp runs once per test and boot() does not repeat it, so a test that restarts the game
    // should not rely on this pointer afterwards.
    Heard* heard = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        heard = world().createObject("Ears").addComponent<Heard>();
        frames(1);
    }
    InventorySystem& sys() { return *InventorySystem::Instance(world()); }
    // Returns a copy. A bad index throws from at(), a negative one included, since the cast turns
    // it into a huge value.
    Item item(CategoryID id, int index) { return sys().GetCategory(id)->items.at(static_cast<std::size_t>(index)); }
    // Call it after the action under test: each result holds what the disk had at the moment of
    // loading.
    SaveFile file() {
        SaveFile f(data.path, "Selection_Inventory");
        f.load();
        return f;
    }
};

TEST(InventoryKeys, AreBuiltFromTheCategoryNameAndTheIndex) {
    // The index goes into the unlock key alone, so items 2 and 12 of Category_B share one
    // selection key. Item 12 also shows that two digits are written out as they are.
    struct Case {
        CategoryID id;
        int index;
        const char* unlock;
        const char* current;
    } cases[] = {{CategoryID::Category_A, 0, "Category_A_0_unlocked", "Category_A_Item_Index"},
                 {CategoryID::Category_B, 2, "Category_B_2_unlocked", "Category_B_Item_Index"},
                 {CategoryID::Category_B, 12, "Category_B_12_unlocked", "Category_B_Item_Index"}};
    for (auto& c : cases) {
        EXPECT_EQ(InventorySavableData::UnlockKey(c.id, c.index), c.unlock);
        EXPECT_EQ(InventorySavableData::CurrentItemKey(c.id), c.current);
    }
    EXPECT_EQ(InventorySavableData::DATABASE_NAME, "Selection_Inventory");
}

TEST_F(Inventory, AFreshInstallSelectsTheFirstItemsAndOnlyFreeItemsAreAvailable) {
    for (auto id : {CategoryID::Category_A, CategoryID::Category_B}) {
        Category* cat = sys().GetCategory(id);
        ASSERT_NE(cat, nullptr);
        ASSERT_GE(cat->items.size(), 4u);
        EXPECT_EQ(sys().GetSelectedItem(id).Index, 0);
        EXPECT_EQ(sys().GetSelectedItem(id).name, cat->items[0].name);
        int locked = 0;
        for (std::size_t i = 0; i < cat->items.size(); ++i) {
            const Item& it = cat->items[i];
            EXPECT_EQ(it.Cat_ID, id);
            EXPECT_EQ(it.Index, static_cast<int>(i));
            // Nothing has been recorded as unlocked yet, so the cost option alone must decide.
            EXPECT_EQ(InventorySavableData::IsItemUnLocked(world(), it), it.cost.option == PurchaseOption::FREE) << it.name;
            locked += it.cost.option != PurchaseOption::FREE;
        }
        // Without this, a category of free items would pass the loop above without a single locked
        // case.
        EXPECT_GT(locked, 0) << "each category keeps something to earn";
    }
    EXPECT_TRUE(debugLog().contains("GetCategory"));
    EXPECT_TRUE(debugLog().contains("GetSelectedItem"));
    EXPECT_TRUE(debugLog().contains(data.path.string()));
}

TEST_F(Inventory, ChoosingStoresOnlyAvailableNewSelectionsAndAnnouncesThem) {
    const int lockedB = 4;  // "Police", bought with coins
    // Stops the test if this item is free, since the locked row below would then test nothing.
    ASSERT_NE(item(CategoryID::Category_B, lockedB).cost.option, PurchaseOption::FREE);
    // Rows run in order against one save and build on each other. Item 0 is selected by default,
    // so choosing it first writes no key; once item 3 has been stored, going back to item 0 is a
    // real change and writes 0.
    struct Case {
        const char* what;
        CategoryID id;
        int index;
        int storedAfter;  // -1: no selection key at all
        bool announced;
    } cases[] = {
        {"the selected item again", CategoryID::Category_B, 0, -1, false},
        {"a locked item", CategoryID::Category_B, lockedB, -1, false},
        {"a free item", CategoryID::Category_B, 3, 3, true},
        {"the same free item again", CategoryID::Category_B, 3, 3, false},
        {"back to the first", CategoryID::Category_B, 0, 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        heard->changes.clear();
        BaseItemUI::OnItemSelect.in(world()).raise(item(c.id, c.index));
        auto f = file();
        if (c.storedAfter < 0) EXPECT_FALSE(f.hasKey("Category_B_Item_Index"));
        else EXPECT_EQ(f.getInt("Category_B_Item_Index", -1), c.storedAfter);
        EXPECT_FALSE(f.hasKey("Category_A_Item_Index")) << "the other category is untouched";
        ASSERT_EQ(heard->changes.size(), c.announced ? 1u : 0u);
        if (c.announced) {
            EXPECT_EQ(heard->changes[0].Index, c.index);
            EXPECT_EQ(heard->changes[0].Cat_ID, c.id);
        }
    }
    // A locked item's own notification changes nothing either.
    BaseItemUI::OnLockedItemSelect.in(world()).raise(item(CategoryID::Category_B, lockedB));
    // The default of -1 tells a missing key from the 0 stored by the last row.
    EXPECT_EQ(file().getInt("Category_B_Item_Index", -1), 0);
}

TEST_F(Inventory, ASelectionAndAnUnlockSurviveARestart) {
    BaseItemUI::OnItemSelect.in(world()).raise(item(CategoryID::Category_B, 3));
    InventorySavableData::SetItemUnlocked(world(), CategoryID::Category_A, 3);
    boot();
    frames(1);
    EXPECT_EQ(sys().GetSelectedItem(CategoryID::Category_B).Index, 3);
    EXPECT_EQ(sys().GetSelectedItem(CategoryID::Category_A).Index, 0);
    EXPECT_TRUE(InventorySavableData::IsItemUnLocked(world(), item(CategoryID::Category_A, 3)));
    // An unlocked paid item can now be chosen.
    BaseItemUI::OnItemSelect.in(world()).raise(item(CategoryID::Category_A, 3));
    EXPECT_EQ(sys().GetSelectedItem(CategoryID::Category_A).Index, 3);
}

TEST_F(Inventory, AStoredIndexOutsideTheCategoryFallsBackToTheFirstItem) {
    // 99 lies past the last item and -1 before the first. No item carries such an index, so the
    // test stores them directly instead of raising a selection.
    InventorySavableData::SetCurrent(world(), CategoryID::Category_A, 99);
    EXPECT_EQ(sys().GetSelectedItem(CategoryID::Category_A).Index, 0);
    InventorySavableData::SetCurrent(world(), CategoryID::Category_A, -1);
    EXPECT_EQ(sys().GetSelectedItem(CategoryID::Category_A).Index, 0);
}

TEST_F(Inventory, PurchaseRecordsOnlyFreeItemsWithoutARecord) {
    auto& shop = *world().createObject("Shop").addComponent<PurchaseHandler>();
    Item freeItem = item(CategoryID::Category_A, 2);
    Item paid = item(CategoryID::Category_B, 4);
    ASSERT_EQ(freeItem.cost.option, PurchaseOption::FREE);

    shop.PurchaseItem(paid);
    EXPECT_FALSE(file().hasKey("Category_B_4_unlocked"));
    // Empty means that a refused purchase does not announce a failure either.
    EXPECT_TRUE(heard->purchases.empty());

    shop.PurchaseItem(freeItem);
    // A free item counts as available even without a record, so the key itself is checked rather
    // than IsItemUnLocked.
    EXPECT_TRUE(file().getBool("Category_A_2_unlocked"));
    ASSERT_EQ(heard->purchases.size(), 1u);
    EXPECT_TRUE(heard->purchases[0].first);
    EXPECT_EQ(heard->purchases[0].second.Index, 2);

    shop.PurchaseItem(freeItem);  // already recorded
    EXPECT_EQ(heard->purchases.size(), 1u);
}

}  // namespace
}  // namespace fl::test
