#include "game/rules/TimeGame.hpp"

#include <algorithm>

#include "engine/data/registry.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/world/Timetaken.hpp"

void TimeGame::start() {
    RuleFrame::start();
    win = getComponent<Timetakenwincondition>();
}

void TimeGame::timelevel() {
    if (!boat) return;
    Bpos = 0;
    auto kids = boat->children();
    for (std::size_t j = 0; j < kids.size(); ++j) {
        if (kids[j]->compareTag("Bpos")) {
            ++Bpos;
            continue;
        }
        auto* t = kids[j]->getComponent<Timetaken>();
        // More than five children is a faulty timed level; the checker reports it.
        if (j < 5) x[j] = t ? t->timetaken : 0;
    }
    int n = static_cast<int>(kids.size());
    if (!win || Bpos + 1 > 5) return;
    if (n == Bpos + 2 && Bpos + 1 < 5) win->Timetaken(std::max(x[Bpos], x[Bpos + 1]));
    else if (n == Bpos + 1) win->Timetaken(x[Bpos]);
}

FL_REGISTER(TimeGame, "", [](auto& t) {
    t.field("boat", &TimeGame::boat);
    t.op("timelevel", &TimeGame::timelevel);
});
