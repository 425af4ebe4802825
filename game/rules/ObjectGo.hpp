#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when the coins on a bank with thieves are worth more than those thieves' own bags.
class ObjectGo : public RuleFrame {
public:
    CharacterList people;
    CharacterList objects;  // entry i belongs to people[i]

    void CheckGameOver();
    int CalculateTotalValueAtShore(const CharacterList& objectList, bool atShore1);
    int CalculateTotalValueOfPersonAtShore(bool atshore1, const CharacterList& peopleList);
    void playanimationofcharachter(bool atshore);
    void GameOver();

protected:
    void onBoatMoved() override { CheckGameOver(); }
};
