/*
 * Brings the level map's buttons in line with stored progress, once at start and again whenever
 * UpdateLevelButtons is called, as levelmanager1 does after a load or an unlock. Unlocking, the
 * stars on the buttons and the map's chapter totals are refreshed in one pass.
 */
#include "game/flow/UIManager.hpp"

#include <algorithm>

#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/levelbuttonstars.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/flow/levelmap.hpp"

void UIManager::awake() {
    instance(world()) = this;
}

void UIManager::start() {
    UpdateLevelButtons();
}

void UIManager::UpdateLevelButtons() {
    maxunlockedlevel = levels_->storedLevel("maxunlockedlevel");
    // Entry i is level i + 1, so a stored 3 switches on entries 0 to 2. Buttons are never switched
    // off here, and the size check covers a map with fewer buttons than unlocked levels.
    for (int i = 0; i < maxunlockedlevel && i < static_cast<int>(levelButtons.size()); ++i)
        if (auto& b = levelButtons[static_cast<std::size_t>(i)])
            if (auto* button = b->getComponent<fl::Button>()) button->interactable = true;
    for (std::size_t i = 0; i < levelButtons.size(); ++i)
        if (auto& b = levelButtons[i])
            if (auto* look = b->getComponent<levelbuttonstars>())
                look->Show(StarManager::bestStars(world(), static_cast<int>(i) + 1));
    if (auto& map = levelmap::instance(world())) map->ShowChapterStars();
}

FL_REGISTER(UIManager, "", [](auto& t) {
    t.needs(&UIManager::levels_);
    t.field("levelButtons", &UIManager::levelButtons);
    t.field("Rowbutton", &UIManager::Rowbutton);
    t.op("UpdateLevelButtons", &UIManager::UpdateLevelButtons);
});
