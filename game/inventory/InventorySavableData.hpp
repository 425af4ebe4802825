#pragma once
#include <memory>
#include <string>

#include "engine/core/per_world.hpp"
#include "engine/store/savefile.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

// Selections and unlock records in their own save file. Every access is one whole cycle:
// open and load the file, read or put one record, save the whole map back and forget it.
class InventorySavableData {
public:
    static inline const std::string DATABASE_NAME = "Selection_Inventory";
    // Each world's game has its own file, in its own data directory.
    struct Database {
        std::unique_ptr<fl::KeyValueStore> store;
        ~Database();
    };
    static inline fl::PerWorld<Database> database;

    static bool IsItemUnLocked(fl::World& world, const Item& item);
    static bool IsItemUnLocked(fl::World& world, CategoryID id, int index);
    static void SetItemUnlocked(fl::World& world, CategoryID id, int index);
    static int GetCurrentItemIndex(fl::World& world, CategoryID id);
    static void SetCurrent(fl::World& world, CategoryID id, int index);
    static std::string UnlockKey(CategoryID id, int index);
    static std::string CurrentItemKey(CategoryID id);
    static fl::KeyValueStore& Load(fl::World& world);
    static void Dispose(fl::World& world);
    // A change is waiting in memory because the file could not be written.
    static bool Unsaved(fl::World& world);
    // What was made of the file when the game first read it (Missing before that).
    static fl::StoredRead ReadResult(fl::World& world);
};

}  // namespace Korv::Inventory
