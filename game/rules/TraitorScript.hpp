#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when a person is left on a bank with a traitor and no other person as a witness.
class TraitorScript : public RuleFrame {
public:
    CharacterList traitors;
    CharacterList people;
    fl::Ref<fl::Object> Cloud;
    bool gameOver = false;

    void CheckGameOver();
    void playcharachtermovement(fl::Object* person);
    void GameOver();
    void writegameovercondition(fl::Object* Dominantcharachter);

protected:
    void resume() override { gameOver = false; }
    void onBoatMoved() override { CheckGameOver(); }
};
