#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/inventory/PurchaseHandler.hpp"

namespace Korv::Inventory {

enum class CategoryID : int32_t { Category_A = 0, Category_B = 1 };

// "Category_A", "Category_B": the form used in storage keys.
std::string CategoryName(CategoryID id);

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

// The item's name as the player reads it: "ui/item_<name>" in the current language.
std::string DisplayName(const Item& item);

}  // namespace Korv::Inventory
