#include "game/world/objects.hpp"

#include "engine/data/registry.hpp"

FL_REGISTER(objects, "CharacterMovement", [](auto& t) {
    t.field("objval", &objects::objval);
    t.readsCharacters([](const objects& c, fl::CharacterFacts& f) { f.value("objval", c.objval); });
});
