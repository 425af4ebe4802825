#pragma once
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/text.hpp"
#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

// The wardrobe's answer to a tap on a locked item: a note saying what the item costs and why
// it cannot be had yet. Choosing an available item, another page or opening the wardrobe again
// clears it.
class LockedItemNote : public fl::Component {
public:
    // Editor fields.
    fl::Ref<fl::Object> note;
    fl::Ref<fl::Text> label;

    void onEnable() override;
    void onDisable() override;
    void OnLockedItem(Item item);
    void OnItem(Item item);
    void Hide();
};

}  // namespace Korv::Inventory
