/*
 * Opens or closes a note in answer to two item selection events. A locked choice fills the label
 * and reveals the note; an ordinary choice hides it, as does each enabling. Both subscriptions
 * last from enabling to disabling.
 */
#include "game/inventory/LockedItemNote.hpp"

#include "engine/data/registry.hpp"
#include "game/inventory/BaseItemUI.hpp"

namespace Korv::Inventory {

void LockedItemNote::onEnable() {
    BaseItemUI::OnLockedItemSelect.add(this, &LockedItemNote::OnLockedItem);
    BaseItemUI::OnItemSelect.add(this, &LockedItemNote::OnItem);
    Hide();
}

void LockedItemNote::onDisable() {
    BaseItemUI::OnLockedItemSelect.remove(this, &LockedItemNote::OnLockedItem);
    BaseItemUI::OnItemSelect.remove(this, &LockedItemNote::OnItem);
}

void LockedItemNote::OnLockedItem(Item item) {
    // The text is set before the note is activated, so the note does not open with the previous
    // item's reason.
    if (label) label->text = LockedReason(item);
    if (note) note->setActive(true);
}

void LockedItemNote::OnItem(Item) {
    Hide();
}

void LockedItemNote::Hide() {
    if (note) note->setActive(false);
}

}  // namespace Korv::Inventory

using namespace Korv::Inventory;

FL_REGISTER_AS(Korv::Inventory::LockedItemNote, LockedItemNote, "", [](auto& t) {
    t.field("note", &LockedItemNote::note);
    t.field("label", &LockedItemNote::label);
    t.op("Hide", &LockedItemNote::Hide);
});
