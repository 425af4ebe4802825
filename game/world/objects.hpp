#pragma once
#include "game/world/CharacterMovement.hpp"

// A character with a value in coins, read by the value rule.
class objects : public CharacterMovement {
public:
    int objval = 0;
};
