#pragma once
#include "game/world/CharacterMovement.hpp"

// A character with the time it needs to cross, read by the time rule.
class Timetaken : public CharacterMovement {
public:
    int timetaken = 0;
};
