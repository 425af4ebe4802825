#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when the arch enemies are all in one place (the boat is a place of its own) with
// none of the other characters.
class archenimiesGO : public RuleFrame {
public:
    CharacterList archEnemies;
    CharacterList otherCharacters;
    bool Gameover = false;

    void checkcondition();
    bool AreCharactersSeparated(const CharacterList& group1, const CharacterList& group2);
    void playcharachteranim();
    void GameOver();
    void writegameovercondition();

protected:
    void resume() override { Gameover = false; }
    void onBoatMoved() override { checkcondition(); }

private:
    crossing::Reason why_;  // written when the scene is over, its names filled in
};
