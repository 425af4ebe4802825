#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when a goat is left on a bank with exactly one hunter.
class HuntersandSheepGameOver : public RuleFrame {
public:
    CharacterList Hunters;
    CharacterList goat;
    fl::Ref<fl::Object> Cloud;
    bool gameOver = false;

    void start() override;
    void Gameovercondition();
    bool IsAloneWithTraitor(fl::Object* goatToTest);
    void playcharachtermovement(fl::Object* person);
    void GameOver();
    void writegameovercondition();

private:
    // The goat caught and its hunter, named by the reason when the scene is over.
    fl::Ref<fl::Object> caught_;
    fl::Ref<fl::Object> hunter_;

protected:
    void onBoatMoved() override { Gameovercondition(); }
};
