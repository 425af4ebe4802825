/*
 * Sends the hand to the row button once the character has become a child of the boat, and hides it
 * while the boat is away from shore 1. update() polls both conditions, and ishandmoving keeps it
 * from starting a second glide over a running one until the tween's completion clears the flag.
 */
#include "game/hints/helperlevel.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/tween/tween_system.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/movboat.hpp"

void helperlevel::start() {
    ishandmoving = false;
    levelmanager1::Onnextclick.add(this, &helperlevel::removehand);
    subscribed = true;
}

void helperlevel::onDestroy() {
    if (subscribed) levelmanager1::Onnextclick.remove(this, &helperlevel::removehand);
    subscribed = false;
}

void helperlevel::update() {
    if (pause_.hold(world(), hand.get())) return;
    if (isparentofboat(character.get(), boat.get()) && !ishandmoving) {
        logLine("Move to hand");
        movethehand();
    }
    auto* b = boat ? boat->getComponent<movboat>() : nullptr;
    if (b && !b->boatAtShore1 && hand) hand->setActive(false);
}

void helperlevel::removehand() {
    if (hand) hand->setActive(false);
}

void helperlevel::movethehand() {
    if (!hand || !row) return;
    ishandmoving = true;
    // The tween ends a second later, so the callback goes through a Ref and checks it in case this
    // component has gone by then.
    fl::Ref<helperlevel> self(this);
    world().tweens().moveTo(*hand, row->position(), 1.0).onComplete([self] {
        if (self) self->ishandmoving = false;
    });
}

bool helperlevel::isparentofboat(const fl::Object* charac, const fl::Object* Boat) const {
    return charac && Boat && charac->parent() == Boat;
}

// Mirrors update() without changing anything: false while a frame has work to do, such as a glide
// to start or a visible hand to hide after the boat has left.
bool helperlevel::resting() const {
    if (pause_.changing(world())) return false;
    if (ArrivalJudgement::demonstrating(world())) return true;
    if (isparentofboat(character.get(), boat.get()) && !ishandmoving) return false;
    auto* b = boat ? boat->getComponent<movboat>() : nullptr;
    return !(b && !b->boatAtShore1 && hand && hand->activeSelf());
}

FL_REGISTER(helperlevel, "", [](auto& t) {
    t.field("character", &helperlevel::character);
    t.field("boat", &helperlevel::boat);
    t.field("hand", &helperlevel::hand);
    t.field("row", &helperlevel::row);
    t.restsWhen(&helperlevel::resting);
    readsNoCharacters(t);  // the hand only points
});
