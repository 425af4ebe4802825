#include "game/world/objects.hpp"

#include "engine/data/registry.hpp"

FL_REGISTER(objects, "CharacterMovement", [](auto& t) {
    t.field("objval", &objects::objval, fl::Within{0, 1000000});
    t.readsCharacters([](const objects& c, fl::CharacterFacts& f) { f.value("objval", c.objval); });
});
