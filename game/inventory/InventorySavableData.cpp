#include "game/inventory/InventorySavableData.hpp"

#include "engine/core/statics.hpp"
#include "engine/core/world.hpp"

namespace Korv::Inventory {

std::string InventorySavableData::UnlockKey(CategoryID id, int index) {
    return CategoryName(id) + "_" + std::to_string(index) + "_unlocked";
}
std::string InventorySavableData::CurrentItemKey(CategoryID id) {
    return CategoryName(id) + "_Item_Index";
}

void InventorySavableData::Load() {
    // Read once per game: only this store writes the file, so what it holds is what is on
    // disk, or newer (changes the disk refused, which the next cycle writes again).
    if (database) return;
    database = std::make_unique<fl::SaveFile>(fl::world().dataDir(), DATABASE_NAME);
    database->load();
}

void InventorySavableData::Dispose() {
    if (database) database->save();
}

bool InventorySavableData::Unsaved() {
    return database && database->unsaved();
}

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

}  // namespace Korv::Inventory
