#pragma once
#include "game/rules/RuleFrame.hpp"

class Timetakenwincondition;

// Adds each crossing's time (its slower passenger's) to the time rule on the same object.
class TimeGame : public RuleFrame {
public:
    int x[5] = {0, 0, 0, 0, 0};
    int Bpos = 0;
    fl::Ref<fl::Object> boat;
    fl::Ref<Timetakenwincondition> win;

    void onStart() override;
    void timelevel();

protected:
    void onBoatMoved() override { timelevel(); }
};
