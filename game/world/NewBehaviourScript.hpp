#pragma once
#include <vector>

#include "game/world/CharacterMovement.hpp"

// A character with protectors and incompatible groups, read by the left-alone and
// protector rules.
class NewBehaviourScript : public CharacterMovement {
public:
    struct Student {
        std::vector<fl::Ref<fl::Object>> NC;
    };
    std::vector<fl::Ref<fl::Object>> saviour;
    std::vector<Student> Notcompatible;
};
