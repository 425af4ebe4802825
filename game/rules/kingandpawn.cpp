/*
 * Registers the type and its list, so the list's characters can be read as facts.
 */
#include "game/rules/kingandpawn.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

FL_REGISTER(kingandpawn, "", [](auto& t) {
    t.field("list", &kingandpawn::list);
    readsCharacters(t, [](const kingandpawn& r, CharacterFacts& f) { f.members("list", r.list); });
});
