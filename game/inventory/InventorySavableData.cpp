#include "game/inventory/InventorySavableData.hpp"

#include "engine/core/world.hpp"

namespace Korv::Inventory {

std::string InventorySavableData::UnlockKey(CategoryID id, int index) {
    return CategoryName(id) + "_" + std::to_string(index) + "_unlocked";
}
std::string InventorySavableData::CurrentItemKey(CategoryID id) {
    return CategoryName(id) + "_Item_Index";
}

// Quitting makes a last try at what the disk refused; a later game starts from its own file.
InventorySavableData::Database::~Database() {
    if (store) store->save();
}

fl::KeyValueStore& InventorySavableData::Load(fl::World& world) {
    // Read once per game: only this store writes the file, so what it holds is what is on
    // disk, or newer (changes the disk refused, which the next cycle writes again).
    auto& database = InventorySavableData::database(world).store;
    if (database) return *database;
    database = std::make_unique<fl::SaveFile>(world.dataDir(), DATABASE_NAME, world.ownsDataDir());
    database->load();
    return *database;
}

void InventorySavableData::Dispose(fl::World& world) {
    auto& database = InventorySavableData::database(world).store;
    if (database) database->save();
}

bool InventorySavableData::Unsaved(fl::World& world) {
    auto& database = InventorySavableData::database(world).store;
    return database && database->unsaved();
}

fl::StoredRead InventorySavableData::ReadResult(fl::World& world) {
    auto& database = InventorySavableData::database(world).store;
    return database ? database->readResult() : fl::StoredRead::Missing;
}

bool InventorySavableData::IsItemUnLocked(fl::World& world, const Item& item) {
    if (item.cost.option == PurchaseOption::FREE) return true;
    return IsItemUnLocked(world, item.Cat_ID, item.Index);
}

bool InventorySavableData::IsItemUnLocked(fl::World& world, CategoryID id, int index) {
    fl::KeyValueStore& database = Load(world);
    bool v = database.getBool(UnlockKey(id, index), false);
    Dispose(world);
    return v;
}

void InventorySavableData::SetItemUnlocked(fl::World& world, CategoryID id, int index) {
    fl::KeyValueStore& database = Load(world);
    database.setBool(UnlockKey(id, index), true);
    Dispose(world);
}

int InventorySavableData::GetCurrentItemIndex(fl::World& world, CategoryID id) {
    fl::KeyValueStore& database = Load(world);
    int v = database.getInt(CurrentItemKey(id), 0);
    Dispose(world);
    return v;
}

void InventorySavableData::SetCurrent(fl::World& world, CategoryID id, int index) {
    fl::KeyValueStore& database = Load(world);
    database.setInt(CurrentItemKey(id), index);
    Dispose(world);
}

}  // namespace Korv::Inventory
