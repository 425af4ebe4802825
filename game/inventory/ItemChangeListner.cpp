/*
 * Keeps a component in step with the selected item of one category. Enabling it subscribes to the
 * change event and reads the stored selection through Check, while later selections arrive through
 * OnChange. Both paths store the item in currentItemData before handing it to OnUpdateItem.
 */
#include "game/inventory/ItemChangeListner.hpp"

#include "engine/core/routine.hpp"
#include "engine/data/registry.hpp"
#include "game/inventory/InventorySystem.hpp"

namespace Korv::Inventory {

void ItemChangeListner::onEnable() {
    InventorySystem::OnItemChange.add(this, &ItemChangeListner::OnChange);
    Check();
}

void ItemChangeListner::onDisable() {
    InventorySystem::OnItemChange.remove(this, &ItemChangeListner::OnChange);
}

void ItemChangeListner::Check() {
    if (!InventorySystem::Instance(world())) {
        // From 0 the counter reaches 1, so the loop ends after one frame even if the system is
        // still absent.
        checkCounter = 0;
        startRoutine(WaitForSystem());
        return;
    }
    currentItemData = InventorySystem::Instance(world())->GetSelectedItem(Cat_ID);
    OnUpdateItem(currentItemData);
}

fl::Routine ItemChangeListner::WaitForSystem() {
    // One retry a frame later; the counter keeps it to a single one.
    do {
        ++checkCounter;
        co_await fl::NextFrame{};
        if (InventorySystem::Instance(world())) {
            checkCounter = 0;
            Check();
            co_return;
        }
    } while (checkCounter < 0);
}

void ItemChangeListner::OnChange(Item changed) {
    // The event carries items of either category, so others are dropped here.
    if (changed.Cat_ID != Cat_ID) return;
    currentItemData = changed;
    OnUpdateItem(currentItemData);
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::ItemChangeListner, ItemChangeListner, "",
               [](auto& t) { t.field("Cat_ID", &ItemChangeListner::Cat_ID); });
