#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when a protected character is on a bank with its threat and without any protector.
class Savior : public RuleFrame {
public:
    CharacterList charachters;
    fl::Ref<fl::Object> cloud;

    void Gameovercondition();
    void playanimation(const CharacterList& character, bool atshore1, fl::Object* Chaar);
    void GameOver();
    void writegameovercondition(fl::Object* Dominantcharachter, fl::Object* victim = nullptr);

protected:
    void onBoatMoved() override { Gameovercondition(); }
};
