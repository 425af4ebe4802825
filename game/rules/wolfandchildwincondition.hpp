#pragma once
#include "game/rules/RuleFrame.hpp"

// Writes "GameWon" in every frame in which all its players are on bank 2; decides nothing.
class wolfandchildwincondition : public RuleFrame {
public:
    CharacterList players;
    int count = 0;

    void onStart() override;
    void update() override;
    bool resting() const;

protected:
    bool checksCrossings() const override { return false; }
};
