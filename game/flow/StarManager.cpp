#include "game/flow/StarManager.hpp"

#include "engine/data/registry.hpp"

void StarManager::awake() { instance = this; }

void StarManager::start() { Disableallstars(); }

void StarManager::Disableallstars() {
    for (auto& s : stars)
        if (s) s->setActive(false);
}

void StarManager::Star() {}

FL_REGISTER(StarManager, "", [](auto& t) {
    t.field("stars", &StarManager::stars);
    t.op("Disableallstars", &StarManager::Disableallstars);
    t.op("Star", &StarManager::Star);
});
