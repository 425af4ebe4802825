#include "game/inventory/PurchaseHandler.hpp"

#include "engine/data/registry.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

fl::Event<bool, Item> PurchaseHandler::OnPurchaseComplete;

void PurchaseHandler::PurchaseItem(Item itemToBuy) {
    if (InventorySavableData::IsItemUnLocked(world(), itemToBuy.Cat_ID, itemToBuy.Index)) return;
    if (itemToBuy.cost.option != PurchaseOption::FREE) return;
    InventorySavableData::SetItemUnlocked(world(), itemToBuy.Cat_ID, itemToBuy.Index);
    if (OnPurchaseComplete.in(world()).hasSubscribers()) OnPurchaseComplete.in(world()).raise(true, itemToBuy);
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::PurchaseHandler, PurchaseHandler, "", [](auto&) {});
