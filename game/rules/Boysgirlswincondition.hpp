#pragma once
#include "game/rules/RuleFrame.hpp"

class Greaternowin;

// Wins when every dominant character (boys) is on bank 2 and every weak one (girls) on bank 1,
// read from the Greaternowin on the same object; counted every frame, decided on arrival.
class Boysgirlswincondition : public RuleFrame {
public:
    fl::Ref<Greaternowin> greaternowin;
    int count[2] = {0, 0};
    bool boysreached = false;
    bool girlreached = false;
    bool Gamewon = false;

    void onStart() override;
    void update() override;
    bool resting() const;

protected:
    void resume() override { Gamewon = false; }
    void onBoatMoved() override;

private:
    // Both groups on their goal banks; the count and the flags are cleared again afterwards.
    bool countReached(bool logIt);
};
