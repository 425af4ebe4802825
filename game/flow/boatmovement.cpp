#include "game/flow/boatmovement.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/scroll_view.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"

void boatmovement::start() {
    levelno = lastPlayed();
    if (auto* b = button(levelno)) object().setPosition(b->position());
}

// Back on the map, the marker stands on the level played last, also when the player went on
// from level to level with the win popup's next button and never travelled on the map.
void boatmovement::onEnable() {
    if (travelling_) return;
    if (auto* b = button(lastPlayed())) object().setPosition(b->position());
}

// Hiding the map stops a travel half-way; the map must not stay frozen afterwards.
void boatmovement::onDisable() {
    if (!travelling_) return;
    travelling_ = false;
    setScrolling(true);
}

fl::Object* boatmovement::button(int level) const {
    if (level < 1 || level > static_cast<int>(levelbuttontransform.size())) return nullptr;
    return levelbuttontransform[static_cast<std::size_t>(level - 1)].get();
}

int boatmovement::lastPlayed() const {
    return levels_->storedLevel("lastlevelplayed");
}

void boatmovement::setScrolling(bool on) {
    if (scrollRect) scrollRect->setEnabled(on);
}

void boatmovement::boatmovementatstarttime() {
    startRoutine(Boatmovementoflevelscreen());
}

void boatmovement::Onmoveboat1() {
    if (alive()) startRoutine(Boatmovementoflevelscreen());
}

void boatmovement::Onmoveboat() {
    levels_->levelno += 1;
    callLater<&boatmovement::Onmoveboat1>(0.5);
}

fl::Routine boatmovement::Boatmovementoflevelscreen() {
    travelling_ = true;
    int from = lastPlayed();
    int to = levels_->levelno;
    int d = to - from;
    double hop = d == 0 ? 0.0 : std::abs(1.0 / d);
    // Each hop goes to the next button on the way, so the marker follows the path. Hops end
    // at whole multiples of the hop time from the start: waits are rounded up to frames, and
    // the rounding must not add up to more than the one second of the whole travel.
    double started = world().time();
    for (int i = 1; i <= std::abs(d); ++i) {
        setScrolling(false);
        int level = d > 0 ? from + i : from - i;
        double left = std::max(0.0, started + i * hop - world().time());
        // Over a long way hops are shorter than a frame: those already due are passed over
        // (the marker heads straight for the next button it has time to reach), or every
        // wait's frame would add up to more than the second.
        if (left <= 0 && i < std::abs(d)) continue;
        if (auto* b = button(level)) world().tweens().moveTo(object(), b->position(), left);
        co_await fl::WaitSeconds{left};
    }
    setScrolling(false);
    logLine("leveltobeplayed:" + std::to_string(to));
    gameManager_->SetState(GameStates::playstate);
    levels_->instantiatethislevel(to);
    setScrolling(true);
    travelling_ = false;
    OnLevelReached.in(world()).raise(to);
}

FL_REGISTER(boatmovement, "", [](auto& t) {
    t.needs(&boatmovement::levels_);
    t.needs(&boatmovement::gameManager_);
    t.field("levelbuttontransform", &boatmovement::levelbuttontransform);
    t.field("scrollRect", &boatmovement::scrollRect);
    t.op("boatmovementatstarttime", &boatmovement::boatmovementatstarttime);
    t.op("Onmoveboat1", &boatmovement::Onmoveboat1);
});
