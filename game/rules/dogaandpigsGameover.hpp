#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when a person shares its place with exactly one member of its incompatible group.
class dogaandpigsGameover : public RuleFrame {
public:
    CharacterList people;
    CharacterList traitors;  // the group of the person last tested
    bool gameOver = false;
    fl::Ref<fl::Object> cloud;

    void Gameovercondition();
    void playanimation(fl::Object* people1, fl::Object* people2);
    void GameOver();
    void writegameovercondition(fl::Object* Dominantcharachter);

protected:
    void resume() override { gameOver = false; }
    void onBoatMoved() override { Gameovercondition(); }
};
