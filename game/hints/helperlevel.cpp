#include "game/hints/helperlevel.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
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
    if (holdDuringDemonstration()) return;
    if (isparentofboat(character.get(), boat.get()) && !ishandmoving) {
        fl::logLine("Move to hand");
        movethehand();
    }
    auto* b = boat ? boat->getComponent<movboat>() : nullptr;
    if (b && !b->boatAtShore1 && hand) hand->setActive(false);
}

// A demonstration plays the level from its start: its crossings are not the player's, so the
// hand steps aside while it runs and comes back where it was once the player's level is back.
bool helperlevel::holdDuringDemonstration() {
    const bool demo = ArrivalJudgement::demonstrating();
    if (demo && !held_ && hand) {
        held_ = true;
        glide_.kill();
        ishandmoving = false;
        handWasActive_ = hand->activeSelf();
        handWasAt_ = hand->position();
        hand->setActive(false);
    } else if (!demo && held_) {
        held_ = false;
        if (hand) {
            hand->setPosition(handWasAt_);
            hand->setActive(handWasActive_);
        }
    }
    return demo;
}

void helperlevel::removehand() {
    if (hand) hand->setActive(false);
}

void helperlevel::movethehand() {
    if (!hand || !row) return;
    ishandmoving = true;
    fl::Ref<helperlevel> self(this);
    glide_ = world().tweens().moveTo(*hand, row->position(), 1.0).onComplete([self] {
        if (self) self->ishandmoving = false;
    });
}

bool helperlevel::isparentofboat(const fl::Object* charac, const fl::Object* Boat) const {
    return charac && Boat && charac->parent() == Boat;
}

bool helperlevel::resting() const {
    const bool demo = ArrivalJudgement::demonstrating();
    if (demo != held_ && (demo ? static_cast<bool>(hand) : true)) return false;
    if (held_) return true;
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
});
