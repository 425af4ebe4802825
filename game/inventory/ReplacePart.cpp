/*
 * Swaps the scene part that stands for the selected item: the parent's first child is destroyed,
 * then a copy of the item's template is created under the parent and moved to the marker's
 * position.
 */
#include "game/inventory/ReplacePart.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"

namespace Korv::Inventory {

void ReplacePart::OnUpdateItem(Item) {
    // Either field left empty falls back to this object.
    if (!parentTransform) parentTransform = &object();
    if (!positionTransform) positionTransform = &object();
    auto kids = parentTransform->children();
    if (!kids.empty()) world().destroy(kids.front());
    // The old part is already destroyed, so an item without a template leaves its place empty.
    if (currentItemData.objRefrence.empty()) return;
    fl::Object* part = world().instantiate(currentItemData.objRefrence, parentTransform.get());
    if (part) part->setPosition(positionTransform->position());
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::ReplacePart, ReplacePart, "ItemChangeListner", [](auto& t) {
    t.field("parentTransform", &ReplacePart::parentTransform);
    t.field("positionTransform", &ReplacePart::positionTransform);
});
