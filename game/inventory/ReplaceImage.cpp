/*
 * Puts the icon of each item it is handed into an image.
 */
#include "game/inventory/ReplaceImage.hpp"

#include "engine/data/registry.hpp"

namespace Korv::Inventory {

void ReplaceImage::OnUpdateItem(Item changed) {
    // An empty editor field falls back to the image on this object, looked up once and then kept.
    if (!img) img = object().getComponent<fl::Image>();
    if (img) img->sprite = changed.icon;
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::ReplaceImage, ReplaceImage, "ItemChangeListner",
               [](auto& t) { t.field("img", &ReplaceImage::img); });
