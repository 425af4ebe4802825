#pragma once
#include "game/rules/RuleFrame.hpp"

class levelhint;

// Wins when everybody listed has crossed within the time budget; loses once the budget is
// spent. The time a hint demonstration's crossings add is taken back when it ends.
class Timetakenwincondition : public RuleFrame {
public:
    int timetaken = 0;
    fl::Ref<::levelhint> levelhint;
    int giventime = 0;
    CharacterList charchater;

    void start() override;
    void update() override;
    bool resting() const;
    void CHECKGAMEOVERCONDITION();
    bool allcharreachatshore2();
    void Timetaken(int T);
    // The reason shown when the budget is spent.
    std::string timeReason() const;

protected:
    void onBoatMoved() override { CHECKGAMEOVERCONDITION(); }

private:
    bool hintWasRunning_ = false;
    int timeBeforeHint_ = 0;
};
