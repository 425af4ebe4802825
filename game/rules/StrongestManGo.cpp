#include "game/rules/StrongestManGo.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

void StrongestManGo::strongestman() {
    if (!boat) return;
    int n = static_cast<int>(boat->childCount());
    if (n == 0) return;
    int k = 0;
    for (auto* c : boat->children())
        if (!c->compareTag("Bpos") && c->name() != "Strongest") ++k;
    if (k == 2 || (k == 1 && n == 4)) GameOver();
}

void StrongestManGo::GameOver() {
    condemn();
    fl::logLine("GameOver");
    writegameovercondition();
    playSound("Failed_State");
    enterFailedState();
}

void StrongestManGo::writegameovercondition() { writeReason(""); }

FL_REGISTER(StrongestManGo, "", [](auto& t) {
    t.field("boat", &StrongestManGo::boat);
    t.op("strongestman", &StrongestManGo::strongestman);
    t.op("GameOver", &StrongestManGo::GameOver);
});
