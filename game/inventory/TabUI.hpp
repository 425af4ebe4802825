#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/button.hpp"

namespace Korv::UI {

class TabsHandler;

// One page of the pager.
class TabUI : public fl::Component {
public:
    int32_t ID = 0;
    fl::Ref<fl::Button> tabButton;  // editor field
    fl::Ref<TabsHandler> handler;

    void awake() override;
    void Register(TabsHandler& owner, int index);
    virtual void Init() {}
    virtual void OnShow() {}
    // Bound to the tab button when the page wakes.
    void ShowThisTab();
};

}  // namespace Korv::UI
