#include "game/inventory/TabUI.hpp"

#include "engine/data/registry.hpp"
#include "game/inventory/SelfCall.hpp"
#include "game/inventory/TabsHandler.hpp"

namespace Korv::UI {

void TabUI::awake() {
    // The handler sets ID later, so the button asks for the page's ID when it is pressed.
    if (tabButton) tabButton->onClick.push_back(selfCall(this, "ShowThisTab"));
}

void TabUI::Register(TabsHandler& owner, int index) {
    ID = index;
    handler = &owner;
    Init();
}

void TabUI::ShowThisTab() {
    if (handler) handler->OnTabClick(ID);
}

}  // namespace Korv::UI

using namespace Korv::UI;

FL_REGISTER_AS(Korv::UI::TabUI, TabUI, "", [](auto& t) {
    t.field("tabButton", &TabUI::tabButton);
    t.op("ShowThisTab", &TabUI::ShowThisTab);
});
