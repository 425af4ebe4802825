#include "game/ads/MobileAdManager.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"

void MobileAdManager::awake() {
    if (Instance && Instance.get() != this) {
        fl::world().destroy(&object());
        return;
    }
    Instance = this;
}

FL_REGISTER(MobileAdManager, "", [](auto& t) {});
