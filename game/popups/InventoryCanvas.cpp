/*
 * Opens the inventory by changing the game state and closes it by disabling the "InventoryPopup"
 * canvas, toggling the scroll view the opposite way each time. Without a Scrollreact, only the
 * popup is affected.
 */
#include "game/popups/InventoryCanvas.hpp"

#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"

void InventoryCanvas::OnInventoryclick() {
    gameManager_->SetState(GameStates::InventoryState);
    if (Scrollreact) Scrollreact->setActive(false);
}

// Closes in place: the state stays InventoryState until something else changes it.
void InventoryCanvas::OnInventoryClose() {
    gameManager_->Ondisablecanvas("InventoryPopup");
    if (Scrollreact) Scrollreact->setActive(true);
}

FL_REGISTER(InventoryCanvas, "", [](auto& t) {
    t.needs(&InventoryCanvas::gameManager_);
    t.field("Scrollreact", &InventoryCanvas::Scrollreact);
    t.op("OnInventoryclick", &InventoryCanvas::OnInventoryclick);
    t.op("OnInventoryClose", &InventoryCanvas::OnInventoryClose);
});
