#include "game/world/Timetaken.hpp"

#include "engine/data/registry.hpp"

FL_REGISTER(Timetaken, "CharacterMovement", [](auto& t) {
    t.field("timetaken", &Timetaken::timetaken, fl::Within{1, 1000});
    t.readsCharacters([](const Timetaken& c, fl::CharacterFacts& f) { f.value("timetaken", c.timetaken); });
});
