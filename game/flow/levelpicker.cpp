#include "game/flow/levelpicker.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/layout.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/boatmovement.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/popups/Showrules.hpp"

// Only when the level played last has changed: the map keeps where the player scrolled it
// while a popup hid it.
void levelpicker::onEnable() {
    if (!marker) return;
    int last = marker->lastPlayed();
    if (last == shown) return;
    if (fl::Object* b = marker->button(last))
        if (fl::scrollToShow(world(), object(), *b)) shown = last;
}

void levelpicker::start() {
    boatmovement::OnLevelReached.add(this, &levelpicker::OnLevelReached);
    subscribed = true;
}

void levelpicker::onDestroy() {
    if (subscribed) boatmovement::OnLevelReached.remove(this, &levelpicker::OnLevelReached);
    subscribed = false;
}

void levelpicker::Pick(int level) {
    if (!marker) return;
    // One travel at a time: a second pick during the trip would load two levels.
    if (marker->travelling()) return;
    pending = level;
    levels_->levelno = level;
    marker->boatmovementatstarttime();
}

void levelpicker::OnLevelReached(int level) {
    if (pending == 0 || level != pending) return;
    pending = 0;
    if (!levels_->thisLevel) return;  // nothing was loaded
    rules_->ShowRules();
    stars_->Disableallstars();
    analytics_->AnalyticsLevelStarted(level);
}

FL_REGISTER(levelpicker, "", [](auto& t) {
    t.needs(&levelpicker::levels_);
    t.needs(&levelpicker::rules_);
    t.needs(&levelpicker::stars_);
    t.needs(&levelpicker::analytics_);
    t.field("marker", &levelpicker::marker);
    t.op("Pick", &levelpicker::Pick);
});
