/*
 * An empty component type that adds no state or behaviour to its base.
 */
#pragma once
#include "engine/core/component.hpp"

namespace Korv::Inventory {

class InventoryUI : public fl::Component {};

}  // namespace Korv::Inventory
