#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when, on a bank with weak characters, the dominant ones outnumber them.
class Greaternowin : public RuleFrame {
public:
    CharacterList Dominant;
    CharacterList Weak;
    fl::Ref<fl::Object> cloud;
    int noofDominant = 0;
    int noofmen = 0;
    int noofDominant2 = 0;
    int noofmen2 = 0;

    void GreaternowinGameover();
    fl::Object* GetMenPosition(fl::Object* Dom, bool isSide1);
    void playGameoverAnimation(fl::Object* Dom, fl::Object* targetPosition);
    // The reason of the value's judgement, its names filled in (a made level's text names
    // who outnumbered whom).
    void Writegameovercondition(const crossing::Reason& why);
    void GameOver();

protected:
    void onBoatMoved() override { GreaternowinGameover(); }

private:
    void loseOn(const crossing::Reason& why);
};
