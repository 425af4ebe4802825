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
    void playcharachtermovement(fl::Object* person);
    void GameOver();
    void writegameovercondition();

protected:
    void resume() override { gameOver = false; }
    void onBoatMoved() override { Gameovercondition(); }

private:
    crossing::Reason why_;  // written when the scene is over
};
