#pragma once
#include "game/rules/RuleFrame.hpp"

// Like Savior, but the threat and the victim run off together, the protector looks on, and
// the reason is numbered by the protector's place in `Men`.
class twomomGame : public RuleFrame {
public:
    CharacterList Men;
    CharacterList charachters;
    fl::Vec3 movepos{};

    void Gameovercondition();
    void playanimation(const CharacterList& character, bool atshore1, fl::Object* Chaar, fl::Object* Saviour);
    void playotherwomenanim(fl::Object* threat);
    void setmovepos(fl::Object* charachter, fl::Object* Chaar);
    void GameOver();
    void writegameovercondition(fl::Object* Saviour, fl::Object* victim = nullptr,
                                fl::Object* threat = nullptr);

protected:
    void onBoatMoved() override { Gameovercondition(); }
};
