#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when a protected character is on a bank with a member of group i while its protector
// i is away: each protector guards against its own group only.
class TwoMomGamOver : public RuleFrame {
public:
    CharacterList charcater;
    fl::Ref<fl::Object> Clould;

    void Gameovercondition();
    void playcharachteranimation(fl::Object* Threat, fl::Object* Victim, fl::Object* Saviour);
    void GameOver();

protected:
    void onBoatMoved() override { Gameovercondition(); }
};
