#pragma once
#include <vector>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

class InventorySystem : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<InventorySystem>> Instance;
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
