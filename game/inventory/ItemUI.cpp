#include "game/inventory/ItemUI.hpp"

#include <string>

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"

namespace Korv::Inventory {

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
    if (hasItem) SetData(item);
}

void ItemUI::SetData(Item data) {
    if (nameText) nameText->text = DisplayName(data);
    BaseItemUI::SetData(std::move(data));
}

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
    // A locked item says what it costs; why it cannot be had yet comes when it is tapped.
    bool locked = state == State::Locked;
    if (costTag) costTag->setActive(locked);
    if (costText) costText->text = locked ? PriceText(item.cost) : std::string{};
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::ItemUI, ItemUI, "BaseItemUI", [](auto& t) {
    t.field("btnText", &ItemUI::btnText);
    t.field("nameText", &ItemUI::nameText);
    t.field("costTag", &ItemUI::costTag);
    t.field("costText", &ItemUI::costText);
});
