#include "game/flow/SaveFailedNotice.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/stored_file.hpp"
#include "game/inventory/InventorySavableData.hpp"

void SaveFailedNotice::update() {
    if (!notice) return;
    bool failing = world().settings().failing() || Korv::Inventory::InventorySavableData::Unsaved(world()) ||
                   !fl::storageLasting();
    if (notice->activeSelf() != failing) notice->setActive(failing);
}

bool SaveFailedNotice::resting() const {
    if (!notice) return true;
    bool failing = world().settings().failing() || Korv::Inventory::InventorySavableData::Unsaved(world()) ||
                   !fl::storageLasting();
    return notice->activeSelf() == failing;
}

FL_REGISTER(SaveFailedNotice, "", [](auto& t) {
    t.field("notice", &SaveFailedNotice::notice);
    t.restsWhen(&SaveFailedNotice::resting);
});
