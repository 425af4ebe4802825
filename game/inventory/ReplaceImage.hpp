#pragma once
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "game/inventory/ItemChangeListner.hpp"

namespace Korv::Inventory {

// Shows the selected item's icon in an image.
class ReplaceImage : public ItemChangeListner {
public:
    fl::Ref<fl::Image> img;
    void OnUpdateItem(Item item) override;
};

}  // namespace Korv::Inventory
