#pragma once
#include "game/rules/RuleFrame.hpp"

// Part of the strongest-man level's data; it does nothing.
class kingandpawn : public RuleFrame {
public:
    CharacterList list;

protected:
    bool checksCrossings() const override { return false; }
};
