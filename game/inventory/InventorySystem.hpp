#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/store/savefile.hpp"

namespace Korv::Inventory {

enum class CategoryID : int32_t { Category_A = 0, Category_B = 1 };

// "Category_A", "Category_B": the form used in storage keys.
std::string CategoryName(CategoryID id);

struct Item;

// How an item is acquired. Only free items have an acquisition path.
class PurchaseHandler : public fl::Component {
public:
    enum class PurchaseOption : int32_t { FREE = 0, COINS = 1, WATCH_AD = 2 };
    struct Cost {
        PurchaseOption option = PurchaseOption::FREE;
        std::string value;  // the price as shown; nothing reads it
    };

    void PurchaseItem(Item itemToBuy);
    static fl::Event<bool, Item> OnPurchaseComplete;
};

using Cost = PurchaseHandler::Cost;
using PurchaseOption = PurchaseHandler::PurchaseOption;

struct Item {
    // Editor fields.
    std::string name;
    std::string icon;         // picture
    std::string objRefrence;  // template placed in the scene when selected
    Cost cost;

    // Derived from the category at start-up.
    CategoryID Cat_ID = CategoryID::Category_A;
    int32_t Index = 0;

    const std::string& Name() const { return name; }
    const std::string& Icon() const { return icon; }
    const std::string& ObjectRefrence() const { return objRefrence; }
    const Cost& CostOfBuying() const { return cost; }
    void _SetCategoryID(CategoryID id, int32_t index) {
        Cat_ID = id;
        Index = index;
    }
};

struct Category {
    CategoryID id = CategoryID::Category_A;
    std::vector<Item> items;

    CategoryID Cat_ID() const { return id; }
    std::vector<Item>& Items() { return items; }
    const std::vector<Item>& Items() const { return items; }
};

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

class InventorySystem : public fl::Component {
public:
    static inline fl::Ref<InventorySystem> Instance;
    static inline fl::Event<Item> OnItemChange;

    // Editor field.
    std::vector<Category> categories;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // The first category with that id, or null when the data has none.
    Category* GetCategory(CategoryID id);
    // The stored selection of the category; the first item when the stored index is out of range.
    Item GetSelectedItem(CategoryID id);
    // The index of that item, so the wardrobe marks what the world shows: 0 when the stored
    // index lies outside the category (a damaged file, items removed since).
    int SelectedIndex(CategoryID id);
    void OnItemSelect(Item item);
    void OnLockedItemSelect(Item item);
};

}  // namespace Korv::Inventory
