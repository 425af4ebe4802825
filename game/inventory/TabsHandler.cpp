/*
 * Lays pages out side by side and slides their container so that the chosen one comes into view.
 * At start each page receives its index, the screen's width and its offset; a tab press then comes
 * back through OnTabClick with that index. Layout and slide both use ScreenWidth, which keeps the
 * two aligned.
 */
#include "game/inventory/TabsHandler.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"

namespace Korv::UI {

float TabsHandler::ScreenWidth() const {
    for (auto* o : world().topLevel())
        if (o->getComponent<fl::Canvas>())
            if (auto* r = o->getComponent<fl::UIRect>()) return r->size.x;
    return 1080.0f;
}

void TabsHandler::start() {
    float width = ScreenWidth();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto& page = tabs[i];
        // An empty slot still uses up its index, so later pages keep their places.
        if (!page) continue;
        page->Register(*this, static_cast<int>(i));
        if (auto* r = page->object().getComponent<fl::UIRect>()) r->size.x = width;
        auto p = page->object().localPosition();
        // Added to the page's own position: at a width of 1080, page 2 moves 2160 to the right,
        // and OnTabClick(2) brings it back by sliding the container to -2160.
        p.x += static_cast<float>(i) * width;
        page->object().setLocalPosition(p);
    }
    MarkTabs();
}

void TabsHandler::MarkTabs() {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i] || !tabs[i]->tabButton) continue;
        if (auto* image = tabs[i]->tabButton->object().getComponent<fl::Image>())
            image->color = static_cast<int>(i) == currentTab ? fl::Color{1, 1, 1, 1}
                                                             : fl::Color{0.62f, 0.66f, 0.62f, 1};
    }
}

void TabsHandler::OnTabClick(int index) {
    if (index == currentTab || !tabsContainer) return;
    // Ends a slide still under way, so that two tweens never pull the container at once.
    slide_.kill();
    slide_ =
        world().tweens().anchorXTo(*tabsContainer, -static_cast<float>(index) * ScreenWidth(), 0.2);
    currentTab = index;
    MarkTabs();
    if (index >= 0 && index < static_cast<int>(tabs.size()) &&
        tabs[static_cast<std::size_t>(index)])
        tabs[static_cast<std::size_t>(index)]->OnShow();
}

}  // namespace Korv::UI

using namespace Korv::UI;

FL_REGISTER_AS(Korv::UI::TabsHandler, TabsHandler, "", [](auto& t) {
    t.field("tabsContainer", &TabsHandler::tabsContainer);
    t.field("tabs", &TabsHandler::tabs);
    t.op("OnTabClick", &TabsHandler::OnTabClick);
});
