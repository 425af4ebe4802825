#include "game/inventory/Item.hpp"

namespace Korv::Inventory {

std::string CategoryName(CategoryID id) {
    switch (id) {
        case CategoryID::Category_A:
            return "Category_A";
        case CategoryID::Category_B:
            return "Category_B";
    }
    return std::to_string(static_cast<int>(id));
}

}  // namespace Korv::Inventory
