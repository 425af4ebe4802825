#pragma once
#include "game/rules/RuleFrame.hpp"

class Greaternowin;

// Wins when every dominant character (boys) is on bank 2 and every weak one (girls) on bank 1,
// read from the Greaternowin on the same object; checked every frame.
class Boysgirlswincondition : public RuleFrame {
public:
    fl::Ref<Greaternowin> greaternowin;
    int count[2] = {0, 0};
    bool boysreached = false;
    bool girlreached = false;
    bool Gamewon = false;

    void start() override;
    void update() override;
    bool resting() const;

protected:
    bool checksCrossings() const override { return false; }
};
