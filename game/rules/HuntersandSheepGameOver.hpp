#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when a goat is left on a bank with exactly one hunter.
class HuntersandSheepGameOver : public RuleFrame {
public:
    CharacterList Hunters;
    CharacterList goat;
    fl::Ref<fl::Object> Cloud;
    bool gameOver = false;

    void onStart() override;
    void Gameovercondition();
    bool IsAloneWithTraitor(fl::Object* goatToTest);
    void playcharachtermovement(fl::Object* person);
    void GameOver();
    void writegameovercondition();

protected:
    void onBoatMoved() override { Gameovercondition(); }
};
