/*
 * Exposes the rule's list to the registry, as a field and as character facts.
 */
#include "game/rules/kingandpawn.hpp"

#include "engine/data/registry.hpp"

FL_REGISTER(kingandpawn, "", [](auto& t) {
    t.field("list", &kingandpawn::list);
    t.readsCharacters([](const kingandpawn& r, fl::CharacterFacts& f) { f.members("list", r.list); });
});
