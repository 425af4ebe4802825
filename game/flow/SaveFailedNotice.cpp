/*
 * Picks the one save notice that applies now and makes the four notice objects match it. wanted()
 * tests the conditions in order of precedence, update() switches the objects, and resting()
 * reports when there is nothing left to switch.
 */
#include "game/flow/SaveFailedNotice.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "game/inventory/InventorySavableData.hpp"

using Korv::Inventory::InventorySavableData;

fl::Object* SaveFailedNotice::wanted() const {
    auto& w = world();
    auto readAs = [&](fl::StoredRead r) {
        // Progress lives in two stores, the settings and the inventory; one of them with this
        // result is enough.
        return w.settings().readResult() == r || InventorySavableData::ReadResult(w) == r;
    };
    if (!w.ownsDataDir()) return otherCopy.get();
    if (readAs(fl::StoredRead::Refused)) return notLoaded.get();
    // Also for good once the browser has no lasting storage for the page.
    if (w.settings().failing() || InventorySavableData::Unsaved(w) || !fl::storageLasting()) return notice.get();
    // Dismissing silences only this notice; the ones above return before the flag is looked at.
    if (!dismissed_ && readAs(fl::StoredRead::Unreadable)) return keptCopy.get();
    return nullptr;
}

void SaveFailedNotice::update() {
    fl::Object* show = wanted();
    for (fl::Object* o : {otherCopy.get(), notLoaded.get(), notice.get(), keptCopy.get()})
        if (o && o->activeSelf() != (o == show)) o->setActive(o == show);
}

// Makes the same comparison as update(), so it is true exactly when update() would change nothing.
bool SaveFailedNotice::resting() const {
    fl::Object* show = wanted();
    for (fl::Object* o : {otherCopy.get(), notLoaded.get(), notice.get(), keptCopy.get()})
        if (o && o->activeSelf() != (o == show)) return false;
    return true;
}

// Held in memory only; the next update() hides the notice.
void SaveFailedNotice::Dismiss() { dismissed_ = true; }

FL_REGISTER(SaveFailedNotice, "", [](auto& t) {
    t.field("otherCopy", &SaveFailedNotice::otherCopy);
    t.field("notLoaded", &SaveFailedNotice::notLoaded);
    t.field("notice", &SaveFailedNotice::notice);
    t.field("keptCopy", &SaveFailedNotice::keptCopy);
    t.op("Dismiss", &SaveFailedNotice::Dismiss);
    t.restsWhen(&SaveFailedNotice::resting);
});
