/*
 * Opening switches the game to InventoryState and hides Scrollreact, while closing has GameManager
 * disable the canvas called "InventoryPopup" and shows Scrollreact again. The object is switched
 * even in a world without a GameManager, as each reference is tested on its own.
 */
#include "game/popups/InventoryCanvas.hpp"

#include "engine/data/registry.hpp"
#include "game/flow/GameManager.hpp"

void InventoryCanvas::OnInventoryclick() {
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::InventoryState);
    if (Scrollreact) Scrollreact->setActive(false);
}

// Closes in place: the state stays InventoryState until something else changes it.
void InventoryCanvas::OnInventoryClose() {
    if (GameManager::instance(world())) GameManager::instance(world())->Ondisablecanvas("InventoryPopup");
    if (Scrollreact) Scrollreact->setActive(true);
}

FL_REGISTER(InventoryCanvas, "", [](auto& t) {
    t.field("Scrollreact", &InventoryCanvas::Scrollreact);
    t.op("OnInventoryclick", &InventoryCanvas::OnInventoryclick);
    t.op("OnInventoryClose", &InventoryCanvas::OnInventoryClose);
});
