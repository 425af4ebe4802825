/*
 * Registers the coin value as a data field within 0 to 1000000 and reports it as a fact.
 */
#include "game/world/objects.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

FL_REGISTER(objects, "CharacterMovement", [](auto& t) {
    t.field("objval", &objects::objval, fl::Within{0, 1000000});
    readsCharacters(t, [](const objects& c, CharacterFacts& f) { f.value("objval", c.objval); });
});
