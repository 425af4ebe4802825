#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

// Follows the current selection of a category.
class ItemChangeListner : public fl::Component {
public:
    CategoryID Cat_ID = CategoryID::Category_A;  // editor field
    int32_t checkCounter = 0;
    Item currentItemData;

    void onEnable() override;
    void onDisable() override;
    // Runs on enabling as well as on changes, so an override must cope with receiving the same
    // item again.
    virtual void OnUpdateItem(Item item) = 0;

private:
    void Check();
    fl::Routine WaitForSystem();
    void OnChange(Item item);
};

}  // namespace Korv::Inventory
