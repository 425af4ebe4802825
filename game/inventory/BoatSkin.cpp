/*
 * Swaps a boat's hull and front pictures for those at the changed item's index.
 */
#include "game/inventory/BoatSkin.hpp"

#include <cstddef>

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

namespace Korv::Inventory {

void BoatSkin::OnUpdateItem(Item changed) {
    if (!hull) hull = object().getComponent<fl::SpriteRenderer>();
    auto i = static_cast<std::size_t>(changed.Index);
    // A negative index has already wrapped to a huge size_t, so it leaves here.
    if (changed.Index < 0) return;
    if (hull && i < hulls.size()) hull->sprite = hulls[i];
    // Each list has its own bound: with 3 hulls and 2 fronts, index 2 changes only the hull.
    if (front && i < fronts.size()) front->sprite = fronts[i];
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::BoatSkin, BoatSkin, "ItemChangeListner", [](auto& t) {
    readsNoCharacters(t);
    t.field("hull", &BoatSkin::hull);
    t.field("front", &BoatSkin::front);
    t.field("hulls", &BoatSkin::hulls);
    t.field("fronts", &BoatSkin::fronts);
});
