#include "game/inventory/InventoryUI.hpp"

#include "engine/data/registry.hpp"

FL_REGISTER_AS(Korv::Inventory::InventoryUI, InventoryUI, "", [](auto&) {});
