#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/tween/tween.hpp"
#include "game/inventory/TabUI.hpp"

namespace Korv::UI {

// A row of screen-wide pages; a tab slides the row to its page.
class TabsHandler : public fl::Component {
public:
    // Editor fields.
    fl::Ref<fl::Object> tabsContainer;
    std::vector<fl::Ref<TabUI>> tabs;

    int32_t currentTab = 0;

    void awake() override { currentTab = 0; }
    void start() override;
    void OnTabClick(int index);
    // The screen width in reference pixels.
    float ScreenWidth() const;

private:
    // The tab of the page shown reads bright, the others dimmed.
    void MarkTabs();
    fl::Tween slide_;
};

}  // namespace Korv::UI
