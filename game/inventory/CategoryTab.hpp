#pragma once
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "game/inventory/Item.hpp"
#include "game/inventory/TabUI.hpp"

namespace Korv::Inventory {

// A page listing the items of one category.
class CategoryTab : public Korv::UI::TabUI {
public:
    // Editor fields.
    CategoryID Cat_ID = CategoryID::Category_A;
    std::string itemUITemplate;
    fl::Ref<fl::Object> itemsContainer;
    // Grid of the views inside the container, filled row by row from the top.
    int columns = 2;
    fl::Vec2 cellSize{440, 420};

    void Init() override;
    void OnShow() override {}
};

}  // namespace Korv::Inventory
