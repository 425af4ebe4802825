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
    bool IsAloneWithTraitor(fl::Object* person);
    void playcharachtermovement(fl::Object* person);
    void GameOver();
    void writegameovercondition(fl::Object* Dominantcharachter, fl::Object* victim = nullptr);

protected:
    void onBoatMoved() override { CheckGameOver(); }
};
