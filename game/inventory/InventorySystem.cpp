/*
 * Holds the item categories and turns a pick in an item view into a stored selection. A pick
 * arrives through the static events of BaseItemUI, is checked against the unlock records and the
 * stored index in InventorySavableData, is written there, and is then announced through the
 * world's OnItemChange. Selections are stored as an index per category, so they are checked
 * against the item list when read back.
 */
#include "game/inventory/InventorySystem.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "game/inventory/BaseItemUI.hpp"
#include "game/inventory/InventorySavableData.hpp"

namespace Korv::Inventory {

// Each item gets its category and its place in the list here. Save keys are built from these two,
// so reordering a category's items makes stored selections and unlocks point at other items.
void InventorySystem::awake() {
    if (!Instance(world())) Instance(world()) = this;
    logLine(world().dataDir().string());
    for (auto& cat : categories)
        for (std::size_t i = 0; i < cat.items.size(); ++i)
            cat.items[i]._SetCategoryID(cat.id, static_cast<int32_t>(i));
}

void InventorySystem::onEnable() {
    BaseItemUI::OnItemSelect.add(this, &InventorySystem::OnItemSelect);
    BaseItemUI::OnLockedItemSelect.add(this, &InventorySystem::OnLockedItemSelect);
}

// The events are static and not tied to this component's lifetime, so each subscription from
// onEnable is taken back here.
void InventorySystem::onDisable() {
    BaseItemUI::OnItemSelect.remove(this, &InventorySystem::OnItemSelect);
    BaseItemUI::OnLockedItemSelect.remove(this, &InventorySystem::OnLockedItemSelect);
}

Category* InventorySystem::GetCategory(CategoryID id) {
    logLine("GetCategory");
    for (auto& c : categories)
        if (c.id == id) return &c;
    return nullptr;
}

int InventorySystem::SelectedIndex(CategoryID id) {
    int index = InventorySavableData::GetCurrentItemIndex(world(), id);
    // A stored index outside the list falls back to 0: with 3 items, a stored 5 gives 0. An empty
    // list also gives 0, so callers must check for that before indexing.
    for (auto& c : categories)
        if (c.id == id) return index >= 0 && index < static_cast<int>(c.items.size()) ? index : 0;
    return index;
}

Item InventorySystem::GetSelectedItem(CategoryID id) {
    logLine("GetSelectedItem");
    for (auto& c : categories) {
        if (c.id != id) continue;
        if (c.items.empty()) return Item{};
        return c.items[static_cast<std::size_t>(SelectedIndex(id))];
    }
    return Item{};
}

void InventorySystem::OnItemSelect(Item item) {
    logLine("OnItemSelect");
    if (!InventorySavableData::IsItemUnLocked(world(), item)) return;
    // Picking the stored item again neither writes nor raises the event.
    if (item.Index == InventorySavableData::GetCurrentItemIndex(world(), item.Cat_ID)) return;
    InventorySavableData::SetCurrent(world(), item.Cat_ID, item.Index);
    // The selection must be stored first, since GetSelectedItem reads it back to find the item
    // that listeners receive.
    if (OnItemChange.in(world()).hasSubscribers()) OnItemChange.in(world()).raise(GetSelectedItem(item.Cat_ID));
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
    // Category and index are not data fields; awake fills them in from the list order.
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

FL_REGISTER_AS(Korv::Inventory::InventorySystem, InventorySystem, "",
               [](auto& t) { t.field("categories", &InventorySystem::categories); });
