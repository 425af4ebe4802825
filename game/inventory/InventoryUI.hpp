#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/inventory/InventorySystem.hpp"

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
    static float ScreenWidth();

private:
    // The tab of the page shown reads bright, the others dimmed.
    void MarkTabs();
    fl::Tween slide_;
};

}  // namespace Korv::UI

namespace Korv::Inventory {

// An item view: the item's icon and a button reading "Select", "Selected" or "Unlock".
class BaseItemUI : public fl::Component {
public:
    enum class State : int32_t { Normal = 0, Selected = 1, Locked = 2 };

    // Editor fields.
    fl::Ref<fl::Image> iconImage;
    fl::Ref<fl::Button> selectBtn;

    Item item;
    bool hasItem = false;
    State currentState = State::Normal;

    static inline fl::Event<Item> OnItemSelect;
    static inline fl::Event<Item> OnLockedItemSelect;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    virtual void SetData(Item data);
    virtual void OnSelect();
    virtual void SetState(State state);

    void OnAnyButtonSelect(Item chosen);
    void RefreshButtonState();
};

class ItemUI : public BaseItemUI {
public:
    // Editor field.
    fl::Ref<fl::Text> btnText;
    fl::Ref<fl::Text> nameText;  // may be empty: shows the item's name ("ui/item_<name>" translated)
    // Button colours per state.
    fl::Color lockedColor{0.55f, 0.55f, 0.6f, 1};
    fl::Color unlockedColor{1, 1, 1, 1};
    fl::Color selectedColor{0.45f, 0.85f, 0.45f, 1};

    void onEnable() override;
    void onDisable() override;
    void SetData(Item data) override;
    void SetState(State state) override;

private:
    // The button text follows the language.
    void OnLanguageChanged();
};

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

class InventoryUI : public fl::Component {};

// Follows the current selection of a category.
class ItemChangeListner : public fl::Component {
public:
    CategoryID Cat_ID = CategoryID::Category_A;  // editor field
    int32_t checkCounter = 0;
    Item currentItemData;

    void onEnable() override;
    void onDisable() override;
    virtual void OnUpdateItem(Item item) = 0;

private:
    void Check();
    fl::Routine WaitForSystem();
    void OnChange(Item item);
};

// Shows the selected item's icon in an image.
class ReplaceImage : public ItemChangeListner {
public:
    fl::Ref<fl::Image> img;
    void OnUpdateItem(Item item) override;
};

// Replaces a scene part with a copy of the selected item's template.
class ReplacePart : public ItemChangeListner {
public:
    fl::Ref<fl::Object> parentTransform;
    fl::Ref<fl::Object> positionTransform;
    void OnUpdateItem(Item item) override;
};

// Paints a boat with the selected skin: the hull picture, and the front board drawn over the
// passengers, by the item's index. The boat keeps its own children (its seats) untouched.
class BoatSkin : public ItemChangeListner {
public:
    // Editor fields.
    fl::Ref<fl::SpriteRenderer> hull;   // empty: the renderer on this object
    fl::Ref<fl::SpriteRenderer> front;
    std::vector<std::string> hulls;     // one picture per item of the category
    std::vector<std::string> fronts;
    void OnUpdateItem(Item item) override;
};

}  // namespace Korv::Inventory
