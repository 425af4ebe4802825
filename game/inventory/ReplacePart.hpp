#pragma once
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "game/inventory/ItemChangeListner.hpp"

namespace Korv::Inventory {

// Replaces a scene part with a copy of the selected item's template.
class ReplacePart : public ItemChangeListner {
public:
    fl::Ref<fl::Object> parentTransform;
    fl::Ref<fl::Object> positionTransform;
    void OnUpdateItem(Item item) override;
};

}  // namespace Korv::Inventory
