/*
 * Turns a category into key text and an item into the name the player reads, each with a fallback.
 */
#include "game/inventory/Item.hpp"

#include "engine/services/localization.hpp"

namespace Korv::Inventory {

std::string CategoryName(CategoryID id) {
    switch (id) {
        case CategoryID::Category_A:
            return "Category_A";
        case CategoryID::Category_B:
            return "Category_B";
    }
    // A value outside the enum gives its number as text: 7 becomes "7".
    return std::to_string(static_cast<int>(id));
}

std::string DisplayName(const Item& item) {
    auto* lib = fl::Localization::current();
    return lib ? lib->translate("ui/item_" + item.name, item.name, false) : item.name;
}

}  // namespace Korv::Inventory
