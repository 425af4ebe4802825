#pragma once
#include <memory>
#include <string>

#include "engine/store/savefile.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

// Selections and unlock records in their own save file. Every access is one whole cycle:
// open and load the file, read or put one record, save the whole map back and forget it.
class InventorySavableData {
public:
    static inline const std::string DATABASE_NAME = "Selection_Inventory";
    static inline std::unique_ptr<fl::KeyValueStore> database;

    static bool IsItemUnLocked(const Item& item);
    static bool IsItemUnLocked(CategoryID id, int index);
    static void SetItemUnlocked(CategoryID id, int index);
    static int GetCurrentItemIndex(CategoryID id);
    static void SetCurrent(CategoryID id, int index);
    static std::string UnlockKey(CategoryID id, int index);
    static std::string CurrentItemKey(CategoryID id);
    static void Load();
    static void Dispose();
    // A change is waiting in memory because the file could not be written.
    static bool Unsaved();
};

}  // namespace Korv::Inventory
