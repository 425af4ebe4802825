/*
 * Copies the picture of the carousel's chosen character into a sprite renderer, a screen image or
 * both. It refreshes on enabling as well as on OnBuddyChange, because a change made while it was
 * disabled is not heard.
 */
#include "game/inventory/travelbuddy.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/inventory/chrachtormanager.hpp"

void travelbuddy::onEnable() {
    chrachtormanager::OnBuddyChange.add(this, &travelbuddy::Refresh);
    Refresh();
}

void travelbuddy::onDisable() {
    chrachtormanager::OnBuddyChange.remove(this, &travelbuddy::Refresh);
}

void travelbuddy::Refresh() {
    // Without a carousel (a level checked on its own) the editor's picture stays.
    const charachter* buddy =
        chrachtormanager::instance(world()) ? chrachtormanager::instance(world())->Chosen() : nullptr;
    // Chosen also gives null for an empty character list, which leaves the picture as it was.
    if (!buddy) return;
    if (sprite) sprite->sprite = buddy->charcahtersprite;
    if (image) image->sprite = buddy->charcahtersprite;
}

FL_REGISTER(travelbuddy, "", [](auto& t) {
    readsNoCharacters(t);
    t.field("sprite", &travelbuddy::sprite);
    t.field("image", &travelbuddy::image);
    t.op("Refresh", &travelbuddy::Refresh);
});
