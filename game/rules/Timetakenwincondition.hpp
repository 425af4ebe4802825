#pragma once
#include "game/rules/RuleFrame.hpp"

class levelhint;

// Wins when everybody listed has crossed within the time budget; loses once the budget is
// spent. A demonstration's crossings are not judged, so they add no time.
class Timetakenwincondition : public RuleFrame {
public:
    int timetaken = 0;
    fl::Ref<::levelhint> levelhint;
    int giventime = 0;
    CharacterList charchater;

    void onStart() override;
    void CHECKGAMEOVERCONDITION();
    bool allcharreachatshore2();
    void Timetaken(int T);
    // The reason shown when the budget is spent.
    std::string timeReason() const;

protected:
    void onBoatMoved() override { CHECKGAMEOVERCONDITION(); }
};
