#include "game/world/NewBehaviourScript.hpp"

#include "engine/data/registry.hpp"

FL_RECORD(NewBehaviourScript::Student);

FL_REGISTER_DATA(Student) {
    fl::registerRecord<NewBehaviourScript::Student>(
        "Student", [](auto& r) { r.field("NC", &NewBehaviourScript::Student::NC); });
}

FL_REGISTER(NewBehaviourScript, "CharacterMovement", [](auto& t) {
    t.field("saviour", &NewBehaviourScript::saviour);
    t.field("Notcompatible", &NewBehaviourScript::Notcompatible);
});
