/*
 * Registers the crossing time as a data field within 1 to 1000 and reports it as a fact.
 */
#include "game/world/Timetaken.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

FL_REGISTER(Timetaken, "CharacterMovement", [](auto& t) {
    t.field("timetaken", &Timetaken::timetaken, fl::Within{1, 1000});
    readsCharacters(t, [](const Timetaken& c, CharacterFacts& f) { f.value("timetaken", c.timetaken); });
});
