#pragma once
#include "game/rules/RuleFrame.hpp"

// Like Greaternowin, but a bank where a saviour stands is spared.
class gretaernowin2 : public RuleFrame {
public:
    CharacterList Saviour;
    CharacterList Dominant;
    CharacterList Weak;
    fl::Ref<fl::Object> cloud;
    // Both head counts and their second pair start at zero, so a new rule holds no tally before
    // its first judgement.
    int noofDominant = 0;
    int noofmen = 0;
    int noofDominant2 = 0;
    int noofmen2 = 0;

    void GreaternowinGameover();
    fl::Vec3 GetMenPosition(fl::Object* Dom, bool isSide1);
    void playGameoverAnimation(fl::Object* Dom, fl::Vec3 targetPosition);
    // The reason of the value's judgement, its names filled in.
    void writegameovercondition(const crossing::Reason& why);
    void GameOver();

protected:
    void onBoatMoved() override { GreaternowinGameover(); }

private:
    void loseOn(const crossing::Reason& why);
};
