#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses, once, in the first frame in which the move counter passes the allowed count.
class leastmovesGameOver : public RuleFrame {
public:
    int Minimummovesallowed = 0;

    void update() override;
    bool resting() const;
    void writegameovercondition();

protected:
    // Taken back, it judges the counter again: crossings rowed stay counted.
    void resume() override { fired_ = false; }
    bool checksCrossings() const override { return false; }

private:
    bool fired_ = false;
};
