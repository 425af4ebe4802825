/*
 * Fills a page with one view per item of its category, laid out as a centred grid. Init needs the
 * InventorySystem to be in place already and returns without building anything otherwise. It
 * places and names each view before SetData hands over the item, which sets the view's picture and
 * state.
 */
#include "game/inventory/CategoryTab.hpp"

#include <string>

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "game/inventory/InventorySystem.hpp"
#include "game/inventory/ItemUI.hpp"

namespace Korv::Inventory {

void CategoryTab::Init() {
    if (!InventorySystem::Instance(world()) || !itemsContainer) return;
    Category* cat = InventorySystem::Instance(world())->GetCategory(Cat_ID);
    if (!cat) return;
    int cols = columns > 0 ? columns : 1;
    // Rounds up, so a part-filled last row counts: 5 items in 2 columns give (5 + 1) / 2 = 3 rows.
    int rows = (static_cast<int>(cat->items.size()) + cols - 1) / cols;
    for (std::size_t i = 0; i < cat->items.size(); ++i) {
        fl::Object* view = world().instantiate(itemUITemplate, itemsContainer.get());
        // A template that yields no view leaves its cell empty; later items keep their places,
        // since n follows the item index.
        if (!view) continue;
        const int n = static_cast<int>(i);
        const std::string name = CategoryName(Cat_ID) + "_" + std::to_string(n);
        view->setName(name);
        // Centred grid, first row at the top.
        float x = (static_cast<float>(n % cols) - static_cast<float>(cols - 1) / 2.0f) * cellSize.x;
        // With 3 rows of height 420, row 0 sits at 420, row 1 at 0 and row 2 at -420.
        float y = (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(n / cols)) * cellSize.y;
        view->setLocalPosition({x, y, 0});
        if (auto* ui = view->getComponent<BaseItemUI>()) {
            if (ui->selectBtn) ui->selectBtn->object().setName(name + "_Button");
            // Unique names, so that scripts and tools can reach each view's button and text.
            if (auto* shown = dynamic_cast<ItemUI*>(ui)) {
                if (shown->btnText) shown->btnText->object().setName(name + "_Text");
                if (shown->costText) shown->costText->object().setName(name + "_Price");
            }
            ui->SetData(cat->items[i]);
        }
    }
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::CategoryTab, CategoryTab, "TabUI", [](auto& t) {
    t.field("Cat_ID", &CategoryTab::Cat_ID);
    t.field("itemUITemplate", &CategoryTab::itemUITemplate);
    t.field("itemsContainer", &CategoryTab::itemsContainer);
    t.field("columns", &CategoryTab::columns);
    t.field("cellSize", &CategoryTab::cellSize);
});
