/*
 * Compares, at each call, whether a demonstration runs with the state kept in held_, and acts just
 * when the two differ: saving on the way in, restoring on the way out.
 */
#include "game/hints/HandPause.hpp"

#include "engine/core/object.hpp"
#include "game/world/ArrivalJudgement.hpp"

bool HandPause::hold(fl::World& world, fl::Object* hand, std::initializer_list<bool*> progress) {
    const bool demo = ArrivalJudgement::demonstrating(world);
    if (demo && !held_) {
        held_ = true;
        handWasActive_ = hand && hand->activeSelf();
        kept_.clear();
        for (bool* f : progress) kept_.push_back(*f);
        if (hand) hand->setActive(false);
    } else if (!demo && held_) {
        held_ = false;
        std::size_t i = 0;
        // Values return by position, so each call must pass the same flags in the same order.
        for (bool* f : progress)
            if (i < kept_.size()) *f = kept_[i++];
        if (hand) hand->setActive(handWasActive_);
    }
    return demo;
}

bool HandPause::changing(fl::World& world) const { return ArrivalJudgement::demonstrating(world) != held_; }
