#pragma once
#include "game/rules/RuleFrame.hpp"

// Loses when the boat's crew breaks the rule of the strongest man (read from the boat's
// children, seat anchors included).
class StrongestManGo : public RuleFrame {
public:
    fl::Ref<fl::Object> boat;

    void strongestman();
    void GameOver();
    void writegameovercondition();

protected:
    void onBoatMoved() override { strongestman(); }
};
