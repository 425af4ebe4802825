/*
 * Declares the view of one inventory item and the two static events that carry a pick out of it.
 * Both events are shared by all views, so a listener subscribes once and tells picks apart by the
 * Item it receives; InventorySystem listens to them while enabled.
 */
#pragma once
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/inventory/Item.hpp"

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

}  // namespace Korv::Inventory
