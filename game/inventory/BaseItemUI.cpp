/*
 * Shows one inventory item as selected, selectable or locked, and turns a press on its button into
 * an event. SetData stores the item and works out its state from the saved records; OnSelect then
 * raises OnItemSelect or OnLockedItemSelect, and on the former the enabled views of the same
 * category work out their state again.
 */
#include "game/inventory/BaseItemUI.hpp"

#include "engine/data/registry.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/InventorySystem.hpp"
#include "game/inventory/SelfCall.hpp"

namespace Korv::Inventory {

void BaseItemUI::awake() {
    if (selectBtn) selectBtn->onClick.push_back(selfCall(this, "OnSelect"));
}

void BaseItemUI::onEnable() {
    OnItemSelect.add(this, &BaseItemUI::OnAnyButtonSelect);
}
void BaseItemUI::onDisable() {
    OnItemSelect.remove(this, &BaseItemUI::OnAnyButtonSelect);
}

void BaseItemUI::SetData(Item data) {
    item = std::move(data);
    hasItem = true;
    if (iconImage) iconImage->sprite = item.icon;
    RefreshButtonState();
}

void BaseItemUI::RefreshButtonState() {
    if (!hasItem) return;
    // Without an InventorySystem the stored index is used as it is, with no check against the
    // category's size.
    int selected = InventorySystem::Instance(world())
                       ? InventorySystem::Instance(world())->SelectedIndex(item.Cat_ID)
                       : InventorySavableData::GetCurrentItemIndex(world(), item.Cat_ID);
    if (selected == item.Index)
        SetState(State::Selected);
    else
        SetState(InventorySavableData::IsItemUnLocked(world(), item) ? State::Normal : State::Locked);
}

void BaseItemUI::OnSelect() {
    if (!hasItem) return;
    if (InventorySavableData::IsItemUnLocked(world(), item)) {
        // Only the field changes here; the call to SetState comes when the raised event reaches
        // OnAnyButtonSelect.
        currentState = State::Selected;
        OnItemSelect.in(world()).raise(item);
    } else {
        OnLockedItemSelect.in(world()).raise(item);
    }
}

void BaseItemUI::SetState(State state) {
    currentState = state;
}

void BaseItemUI::OnAnyButtonSelect(Item chosen) {
    // The view selected before must refresh too, or two views would read Selected.
    if (hasItem && chosen.Cat_ID == item.Cat_ID) RefreshButtonState();
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_DATA(ItemUIState) {
    fl::registerEnum<BaseItemUI::State>({"Normal", "Selected", "Locked"});
}
FL_REGISTER_AS(Korv::Inventory::BaseItemUI, BaseItemUI, "", [](auto& t) {
    t.field("iconImage", &BaseItemUI::iconImage);
    t.field("selectBtn", &BaseItemUI::selectBtn);
    t.op("OnSelect", &BaseItemUI::OnSelect);
});
