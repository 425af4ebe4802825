/*
 * Registers a character's protectors and incompatible groups as data fields, and reports the same
 * lists as facts about the character.
 */
#include "game/world/NewBehaviourScript.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

FL_RECORD(NewBehaviourScript::Student);

FL_REGISTER_DATA(Student) {
    fl::registerRecord<NewBehaviourScript::Student>(
        "Student", [](auto& r) { r.field("NC", &NewBehaviourScript::Student::NC); });
}

FL_REGISTER(NewBehaviourScript, "CharacterMovement", [](auto& t) {
    t.field("saviour", &NewBehaviourScript::saviour);
    t.field("Notcompatible", &NewBehaviourScript::Notcompatible);
    readsCharacters(t, [](const NewBehaviourScript& c, CharacterFacts& f) {
        f.members("saviour", c.saviour);
        // Each group is reported under its own index, so the members of the second group appear as
        // Notcompatible[1].NC.
        for (std::size_t k = 0; k < c.Notcompatible.size(); ++k)
            f.members("Notcompatible[" + std::to_string(k) + "].NC", c.Notcompatible[k].NC);
    });
});
