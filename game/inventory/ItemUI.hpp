#pragma once
#include "engine/core/ref.hpp"
#include "engine/ui/text.hpp"
#include "game/inventory/BaseItemUI.hpp"

namespace Korv::Inventory {

class ItemUI : public BaseItemUI {
public:
    // Editor field.
    fl::Ref<fl::Text> btnText;
    fl::Ref<fl::Text>
        nameText;  // may be empty: shows the item's name ("ui/item_<name>" translated)
    // May be empty: the price tag, shown while the item is locked, and its text.
    fl::Ref<fl::Object> costTag;
    fl::Ref<fl::Text> costText;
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

}  // namespace Korv::Inventory
