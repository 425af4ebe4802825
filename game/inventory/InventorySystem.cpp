#include "game/inventory/InventorySystem.hpp"

#include "engine/core/log.hpp"
#include "engine/core/statics.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "game/inventory/InventoryUI.hpp"

namespace Korv::Inventory {

std::string CategoryName(CategoryID id) {
    switch (id) {
        case CategoryID::Category_A: return "Category_A";
        case CategoryID::Category_B: return "Category_B";
    }
    return std::to_string(static_cast<int>(id));
}

fl::Event<bool, Item> PurchaseHandler::OnPurchaseComplete;

void PurchaseHandler::PurchaseItem(Item itemToBuy) {
    if (InventorySavableData::IsItemUnLocked(itemToBuy.Cat_ID, itemToBuy.Index)) return;
    if (itemToBuy.cost.option != PurchaseOption::FREE) return;
    InventorySavableData::SetItemUnlocked(itemToBuy.Cat_ID, itemToBuy.Index);
    if (OnPurchaseComplete.hasSubscribers()) OnPurchaseComplete.raise(true, itemToBuy);
}

// --- persistence --------------------------------------------------------------------------

std::string InventorySavableData::UnlockKey(CategoryID id, int index) {
    return CategoryName(id) + "_" + std::to_string(index) + "_unlocked";
}
std::string InventorySavableData::CurrentItemKey(CategoryID id) { return CategoryName(id) + "_Item_Index"; }

void InventorySavableData::Load() {
    // Changes the disk refused stay in memory, and the next cycle writes them again.
    if (database && database->unsaved()) return;
    database = std::make_unique<fl::SaveFile>(fl::world().dataDir(), DATABASE_NAME);
    database->load();
}

void InventorySavableData::Dispose() {
    if (!database) return;
    if (database->save()) database->clear();
}

bool InventorySavableData::Unsaved() { return database && database->unsaved(); }

// Quitting makes a last try at what the disk refused; a later game starts from its own file.
const int resetDatabase = fl::addStaticReset([] {
    if (InventorySavableData::database) InventorySavableData::database->save();
    InventorySavableData::database.reset();
});

bool InventorySavableData::IsItemUnLocked(const Item& item) {
    if (item.cost.option == PurchaseOption::FREE) return true;
    return IsItemUnLocked(item.Cat_ID, item.Index);
}

bool InventorySavableData::IsItemUnLocked(CategoryID id, int index) {
    Load();
    bool v = database->getBool(UnlockKey(id, index), false);
    Dispose();
    return v;
}

void InventorySavableData::SetItemUnlocked(CategoryID id, int index) {
    Load();
    database->setBool(UnlockKey(id, index), true);
    Dispose();
}

int InventorySavableData::GetCurrentItemIndex(CategoryID id) {
    Load();
    int v = database->getInt(CurrentItemKey(id), 0);
    Dispose();
    return v;
}

void InventorySavableData::SetCurrent(CategoryID id, int index) {
    Load();
    database->setInt(CurrentItemKey(id), index);
    Dispose();
}

// --- system ---------------------------------------------------------------------------------

void InventorySystem::awake() {
    if (!Instance) Instance = this;
    fl::logLine(world().dataDir().string());
    for (auto& cat : categories)
        for (std::size_t i = 0; i < cat.items.size(); ++i) cat.items[i]._SetCategoryID(cat.id, static_cast<int32_t>(i));
}

void InventorySystem::onEnable() {
    BaseItemUI::OnItemSelect.add(this, &InventorySystem::OnItemSelect);
    BaseItemUI::OnLockedItemSelect.add(this, &InventorySystem::OnLockedItemSelect);
}

void InventorySystem::onDisable() {
    BaseItemUI::OnItemSelect.remove(this, &InventorySystem::OnItemSelect);
    BaseItemUI::OnLockedItemSelect.remove(this, &InventorySystem::OnLockedItemSelect);
}

Category* InventorySystem::GetCategory(CategoryID id) {
    fl::logLine("GetCategory");
    for (auto& c : categories)
        if (c.id == id) return &c;
    return nullptr;
}

int InventorySystem::SelectedIndex(CategoryID id) {
    int index = InventorySavableData::GetCurrentItemIndex(id);
    for (auto& c : categories)
        if (c.id == id) return index >= 0 && index < static_cast<int>(c.items.size()) ? index : 0;
    return index;
}

Item InventorySystem::GetSelectedItem(CategoryID id) {
    fl::logLine("GetSelectedItem");
    for (auto& c : categories) {
        if (c.id != id) continue;
        if (c.items.empty()) return Item{};
        return c.items[static_cast<std::size_t>(SelectedIndex(id))];
    }
    return Item{};
}

void InventorySystem::OnItemSelect(Item item) {
    fl::logLine("OnItemSelect");
    if (!InventorySavableData::IsItemUnLocked(item)) return;
    if (item.Index == InventorySavableData::GetCurrentItemIndex(item.Cat_ID)) return;
    InventorySavableData::SetCurrent(item.Cat_ID, item.Index);
    if (OnItemChange.hasSubscribers()) OnItemChange.raise(GetSelectedItem(item.Cat_ID));
}

void InventorySystem::OnLockedItemSelect(Item) {}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_RECORD(Korv::Inventory::Cost);
FL_RECORD(Korv::Inventory::Item);
FL_RECORD(Korv::Inventory::Category);

FL_REGISTER_DATA(InventoryCategory) {
    fl::registerEnum<CategoryID>({"Category_A", "Category_B"});
    fl::registerEnum<PurchaseOption>({"FREE", "COINS", "WATCH_AD"});
    fl::registerRecord<Cost>("Cost", [](auto& r) {
        r.field("option", &Cost::option);
        r.field("value", &Cost::value);
    });
    fl::registerRecord<Item>("Item", [](auto& r) {
        r.field("name", &Item::name);
        r.field("icon", &Item::icon);
        r.field("objRefrence", &Item::objRefrence);
        r.field("cost", &Item::cost);
    });
    fl::registerRecord<Category>("Category", [](auto& r) {
        r.field("id", &Category::id);
        r.field("items", &Category::items);
    });
}

FL_REGISTER_AS(Korv::Inventory::InventorySystem, InventorySystem, "", [](auto& t) {
    t.field("categories", &InventorySystem::categories);
});
FL_REGISTER_AS(Korv::Inventory::PurchaseHandler, PurchaseHandler, "", [](auto&) {});
