#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "game/inventory/ItemChangeListner.hpp"

namespace Korv::Inventory {

// Paints a boat with the selected skin: the hull picture, and the front board drawn over the
// passengers, by the item's index. The boat keeps its own children (its seats) untouched.
class BoatSkin : public ItemChangeListner {
public:
    // Editor fields.
    fl::Ref<fl::SpriteRenderer> hull;  // empty: the renderer on this object
    fl::Ref<fl::SpriteRenderer> front;
    std::vector<std::string> hulls;  // one picture per item of the category
    std::vector<std::string> fronts;
    void OnUpdateItem(Item item) override;
};

}  // namespace Korv::Inventory
