/*
 * Runs the tabbed item pages and the scene parts that follow the selection. TabsHandler registers
 * its pages, which lets each CategoryTab build its item views, and slides the container to the
 * page whose tab is pressed. A press on an unlocked item view raises OnItemSelect; once
 * InventorySystem has stored a new choice it raises OnItemChange, and the enabled listeners of
 * that category swap their picture, part or boat skin. Listeners and ItemUI views are subscribed
 * only while enabled, and so read the current state again in onEnable.
 */
#include "game/inventory/InventoryUI.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"

namespace {
// A button call back into the component that wires it, with no argument.
fl::UICall selfCall(fl::Component* c, const char* op) {
    // The operation is named by a string, which the compiler does not check against the t.op
    // registrations below, so renaming one means renaming both.
    fl::UICall call;
    call.target = fl::Ref<fl::Component>(c);
    call.call = op;
    return call;
}
}  // namespace

namespace Korv::UI {

void TabUI::awake() {
    // The handler sets ID later, so the button asks for the page's ID when it is pressed.
    if (tabButton) tabButton->onClick.push_back(selfCall(this, "ShowThisTab"));
}

// ID and handler are set before Init, so an override can rely on them while it builds its page.
void TabUI::Register(TabsHandler& owner, int index) {
    ID = index;
    handler = &owner;
    Init();
}

void TabUI::ShowThisTab() {
    if (handler) handler->OnTabClick(ID);
}

float TabsHandler::ScreenWidth() {
    for (auto* o : fl::world().topLevel())
        if (o->getComponent<fl::Canvas>())
            if (auto* r = o->getComponent<fl::UIRect>()) return r->size.x;
    return 1080.0f;
}

void TabsHandler::start() {
    float width = ScreenWidth();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        auto& page = tabs[i];
        // An empty entry still takes up its width, so positions keep matching the tab indices.
        if (!page) continue;
        page->Register(*this, static_cast<int>(i));
        if (auto* r = page->object().getComponent<fl::UIRect>()) r->size.x = width;
        auto p = page->object().localPosition();
        // Pages stand side by side: at width 1080, page 2 is moved 2160 to the right of its own
        // placement, and OnTabClick later moves the container to -2160 to bring it into view.
        p.x += static_cast<float>(i) * width;
        page->object().setLocalPosition(p);
    }
    MarkTabs();
}

void TabsHandler::MarkTabs() {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i] || !tabs[i]->tabButton) continue;
        if (auto* image = tabs[i]->tabButton->object().getComponent<fl::Image>())
            image->color = static_cast<int>(i) == currentTab ? fl::Color{1, 1, 1, 1} : fl::Color{0.62f, 0.66f, 0.62f, 1};
    }
}

void TabsHandler::OnTabClick(int index) {
    if (index == currentTab || !tabsContainer) return;
    // A quick second press would otherwise leave two tweens moving the container at once.
    slide_.kill();
    slide_ = world().tweens().anchorXTo(*tabsContainer, -static_cast<float>(index) * ScreenWidth(), 0.2);
    // Set at once and not when the slide ends, so pressing the same tab again during the slide is
    // ignored.
    currentTab = index;
    MarkTabs();
    // Called as the slide begins. The page that is current at the start gets no OnShow, because
    // start only registers and marks.
    if (index >= 0 && index < static_cast<int>(tabs.size()) && tabs[static_cast<std::size_t>(index)])
        tabs[static_cast<std::size_t>(index)]->OnShow();
}

}  // namespace Korv::UI

namespace Korv::Inventory {

// --- item views -----------------------------------------------------------------------------

void BaseItemUI::awake() {
    if (selectBtn) selectBtn->onClick.push_back(selfCall(this, "OnSelect"));
}

void BaseItemUI::onEnable() { OnItemSelect.add(this, &BaseItemUI::OnAnyButtonSelect); }
void BaseItemUI::onDisable() { OnItemSelect.remove(this, &BaseItemUI::OnAnyButtonSelect); }

void BaseItemUI::SetData(Item data) {
    item = std::move(data);
    hasItem = true;
    if (iconImage) iconImage->sprite = item.icon;
    RefreshButtonState();
}

void BaseItemUI::RefreshButtonState() {
    if (!hasItem) return;
    int selected = InventorySystem::Instance ? InventorySystem::Instance->SelectedIndex(item.Cat_ID)
                                             : InventorySavableData::GetCurrentItemIndex(item.Cat_ID);
    // Selected is tested before the lock: a new save reads index 0 by default, so item 0 shows
    // Selected whatever its cost.
    if (selected == item.Index) SetState(State::Selected);
    else SetState(InventorySavableData::IsItemUnLocked(item) ? State::Normal : State::Locked);
}

void BaseItemUI::OnSelect() {
    if (!hasItem) return;
    // The saved record is asked at each press instead of currentState, so an unlock stored since
    // the last refresh counts.
    if (InventorySavableData::IsItemUnLocked(item)) {
        currentState = State::Selected;
        OnItemSelect.raise(item);
    } else {
        OnLockedItemSelect.raise(item);
    }
}

void BaseItemUI::SetState(State state) { currentState = state; }

void BaseItemUI::OnAnyButtonSelect(Item chosen) {
    if (hasItem && chosen.Cat_ID == item.Cat_ID) RefreshButtonState();
}

void ItemUI::onEnable() {
    BaseItemUI::onEnable();
    fl::Localization::OnLanguageChanged.add(this, &ItemUI::OnLanguageChanged);
    // A closed wardrobe does not hear a switch of language: it reads its texts again on reopening.
    OnLanguageChanged();
}

void ItemUI::onDisable() {
    fl::Localization::OnLanguageChanged.remove(this, &ItemUI::OnLanguageChanged);
    BaseItemUI::onDisable();
}

void ItemUI::OnLanguageChanged() {
    // SetData takes its argument by value, so the base class moves from a copy and item is not
    // moved into itself. A view without data has nothing to rewrite.
    if (hasItem) SetData(item);
}

void ItemUI::SetData(Item data) {
    if (nameText) {
        auto* lib = fl::Localization::current();
        // The name is read before data is moved to the base class below. An item called Raft is
        // looked up as ui/item_Raft; with no current Localization the plain name is shown.
        nameText->text = lib ? lib->translate("ui/item_" + data.name, data.name, false) : data.name;
    }
    BaseItemUI::SetData(std::move(data));
}

// Reached through the virtual call in RefreshButtonState, so each refresh also repaints the button
// and its text. The values set first are those for Normal.
void ItemUI::SetState(State state) {
    BaseItemUI::SetState(state);
    const char* phrase = "ui/item_select";
    const char* text = "Select";
    fl::Color colour = unlockedColor;
    if (state == State::Selected) {
        phrase = "ui/item_selected";
        text = "Selected";
        colour = selectedColor;
    } else if (state == State::Locked) {
        phrase = "ui/item_unlock";
        text = "Unlock";
        colour = lockedColor;
    }
    if (selectBtn)
        if (auto* image = selectBtn->object().getComponent<fl::Image>()) image->color = colour;
    if (btnText) {
        auto* lib = fl::Localization::current();
        btnText->text = lib ? lib->translate(phrase, text, false) : std::string(text);
    }
}

// --- category page ----------------------------------------------------------------------------

void CategoryTab::Init() {
    if (!InventorySystem::Instance || !itemsContainer) return;
    Category* cat = InventorySystem::Instance->GetCategory(Cat_ID);
    if (!cat) return;
    // A columns value of 0 would divide by zero below, so anything under 1 counts as 1.
    int cols = columns > 0 ? columns : 1;
    int rows = (static_cast<int>(cat->items.size()) + cols - 1) / cols;
    for (std::size_t i = 0; i < cat->items.size(); ++i) {
        fl::Object* view = world().instantiate(itemUITemplate, itemsContainer.get());
        if (!view) continue;
        const int n = static_cast<int>(i);
        const std::string name = CategoryName(Cat_ID) + "_" + std::to_string(n);
        view->setName(name);
        // Centred grid, first row at the top.
        float x = (static_cast<float>(n % cols) - static_cast<float>(cols - 1) / 2.0f) * cellSize.x;
        // Cells are centred on the container: with 2 columns 440 wide, x is -220 or 220; with 2
        // rows 420 high, y is 210 for the first and -210 for the second.
        float y = (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(n / cols)) * cellSize.y;
        view->setLocalPosition({x, y, 0});
        if (auto* ui = view->getComponent<BaseItemUI>()) {
            if (ui->selectBtn) ui->selectBtn->object().setName(name + "_Button");
            // Unique names, so that scripts and tools can reach each view's button and text.
            if (auto* shown = dynamic_cast<ItemUI*>(ui); shown && shown->btnText) shown->btnText->object().setName(name + "_Text");
            ui->SetData(cat->items[i]);
        }
    }
}

// --- listeners --------------------------------------------------------------------------------

void ItemChangeListner::onEnable() {
    InventorySystem::OnItemChange.add(this, &ItemChangeListner::OnChange);
    // Catches up on changes made while this listener was disabled.
    Check();
}

void ItemChangeListner::onDisable() { InventorySystem::OnItemChange.remove(this, &ItemChangeListner::OnChange); }

void ItemChangeListner::Check() {
    if (!InventorySystem::Instance) {
        checkCounter = 0;
        startRoutine(WaitForSystem());
        return;
    }
    currentItemData = InventorySystem::Instance->GetSelectedItem(Cat_ID);
    OnUpdateItem(currentItemData);
}

// Check starts this with the counter at 0; it becomes 1, and 1 < 0 ends the loop. If the system is
// still missing a frame later, the listener keeps its look until OnChange or the next onEnable.
fl::Routine ItemChangeListner::WaitForSystem() {
    // One retry a frame later; the counter keeps it to a single one.
    do {
        ++checkCounter;
        co_await fl::NextFrame{};
        if (InventorySystem::Instance) {
            checkCounter = 0;
            Check();
            co_return;
        }
    } while (checkCounter < 0);
}

void ItemChangeListner::OnChange(Item changed) {
    if (changed.Cat_ID != Cat_ID) return;
    currentItemData = changed;
    OnUpdateItem(currentItemData);
}

void ReplaceImage::OnUpdateItem(Item changed) {
    if (!img) img = object().getComponent<fl::Image>();
    if (img) img->sprite = changed.icon;
}

// Works from currentItemData, not the argument, so callers must set it first, as Check and
// OnChange do.
void ReplacePart::OnUpdateItem(Item) {
    if (!parentTransform) parentTransform = &object();
    if (!positionTransform) positionTransform = &object();
    auto kids = parentTransform->children();
    // The first child is taken to be the old part, so any other children of parentTransform must
    // come after it.
    if (!kids.empty()) world().destroy(kids.front());
    // The old part has been given up by now, so an item with no object leaves its place empty.
    if (currentItemData.objRefrence.empty()) return;
    fl::Object* part = world().instantiate(currentItemData.objRefrence, parentTransform.get());
    if (part) part->setPosition(positionTransform->position());
}

void BoatSkin::OnUpdateItem(Item changed) {
    if (!hull) hull = object().getComponent<fl::SpriteRenderer>();
    auto i = static_cast<std::size_t>(changed.Index);
    // Index 3 with 4 hulls but 3 fronts changes the hull and keeps the front as it was; a negative
    // index changes neither.
    if (changed.Index < 0) return;
    if (hull && i < hulls.size()) hull->sprite = hulls[i];
    if (front && i < fronts.size()) front->sprite = fronts[i];
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;
using namespace Korv::UI;

FL_REGISTER_DATA(ItemUIState) { fl::registerEnum<BaseItemUI::State>({"Normal", "Selected", "Locked"}); }

FL_REGISTER_AS(Korv::UI::TabUI, TabUI, "", [](auto& t) {
    t.field("tabButton", &TabUI::tabButton);
    t.op("ShowThisTab", &TabUI::ShowThisTab);
});
FL_REGISTER_AS(Korv::UI::TabsHandler, TabsHandler, "", [](auto& t) {
    t.field("tabsContainer", &TabsHandler::tabsContainer);
    t.field("tabs", &TabsHandler::tabs);
    t.op("OnTabClick", &TabsHandler::OnTabClick);
});
FL_REGISTER_AS(Korv::Inventory::CategoryTab, CategoryTab, "TabUI", [](auto& t) {
    t.field("Cat_ID", &CategoryTab::Cat_ID);
    t.field("itemUITemplate", &CategoryTab::itemUITemplate);
    t.field("itemsContainer", &CategoryTab::itemsContainer);
    t.field("columns", &CategoryTab::columns);
    t.field("cellSize", &CategoryTab::cellSize);
});
FL_REGISTER_AS(Korv::Inventory::BaseItemUI, BaseItemUI, "", [](auto& t) {
    t.field("iconImage", &BaseItemUI::iconImage);
    t.field("selectBtn", &BaseItemUI::selectBtn);
    t.op("OnSelect", &BaseItemUI::OnSelect);
});
FL_REGISTER_AS(Korv::Inventory::ItemUI, ItemUI, "BaseItemUI", [](auto& t) {
    t.field("btnText", &ItemUI::btnText);
    t.field("nameText", &ItemUI::nameText);
});
FL_REGISTER_AS(Korv::Inventory::InventoryUI, InventoryUI, "", [](auto&) {});
FL_REGISTER_AS(Korv::Inventory::ItemChangeListner, ItemChangeListner, "", [](auto& t) {
    t.field("Cat_ID", &ItemChangeListner::Cat_ID);
});
FL_REGISTER_AS(Korv::Inventory::ReplaceImage, ReplaceImage, "ItemChangeListner", [](auto& t) {
    t.field("img", &ReplaceImage::img);
});
FL_REGISTER_AS(Korv::Inventory::ReplacePart, ReplacePart, "ItemChangeListner", [](auto& t) {
    t.field("parentTransform", &ReplacePart::parentTransform);
    t.field("positionTransform", &ReplacePart::positionTransform);
});
FL_REGISTER_AS(Korv::Inventory::BoatSkin, BoatSkin, "ItemChangeListner", [](auto& t) {
    t.readsNoCharacters();
    t.field("hull", &BoatSkin::hull);
    t.field("front", &BoatSkin::front);
    t.field("hulls", &BoatSkin::hulls);
    t.field("fronts", &BoatSkin::fronts);
});
