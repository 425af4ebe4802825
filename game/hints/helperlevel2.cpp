/*
 * Leads the player through a crossing with two passengers and the trip back, moving the hand
 * between characters and the row button. The flags step1 to step6 form a chain: update() checks
 * the armed step's condition against the scene, movethehand() records the new target and the
 * glide's start, and follow() places the hand. ishandmoving links them, set when a glide starts
 * and cleared by follow() when it ends.
 */
#include "game/hints/helperlevel2.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/flow/GameManager.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/movboat.hpp"

void helperlevel2::start() {
    // Arms the first step; each later one is armed by the step before it.
    step1 = true;
    ishandmoving = false;
}

// Tests for a direct child of any given object, not just the boat: step 4 asks it about ground2. A
// null on either side gives false, so the step waits.
bool helperlevel2::isparentofboat(const fl::Object* charac, const fl::Object* Boat) const {
    return charac && Boat && charac->parent() == Boat;
}

bool helperlevel2::boatAtShore1() const {
    auto* b = boat ? boat->getComponent<movboat>() : nullptr;
    return b && b->boatAtShore1;
}

// The steps are tested in order every frame; a glide started by one step holds back the
// next until it has ended.
void helperlevel2::update() {
    if (pause_.hold(world(), hand.get(), {&step1, &step2, &step3, &step4, &step5, &step6})) return;
    // The win popup is the end of the lesson.
    if (hand && hand->activeSelf() && GameManager::GetState(world()) == GameStates::WinState) hand->setActive(false);
    if (step1 && !ishandmoving && isparentofboat(character.get(), boat.get())) {
        logLine("Move to hand");
        movethehand(character2.get());
        step1 = false;
        step2 = true;
    }
    if (step2 && !ishandmoving && isparentofboat(character2.get(), boat.get())) {
        logLine("Move to hand step2 is true");
        movethehand(row.get());
        step2 = false;
        step3 = true;
    }
    // boatAtShore1() is also false without a boat, so the separate check keeps an unset field from
    // passing as a departure.
    if (step3 && !ishandmoving && boat && !boatAtShore1()) {
        logLine("Move to hand step3 is true");
        movethehand(character2.get());
        step3 = false;
        step4 = true;
    }
    if (step4 && !ishandmoving && isparentofboat(character2.get(), ground2.get())) {
        logLine("Move to hand step4 is true");
        movethehand(row.get());
        step4 = false;
        step5 = true;
    }
    if (step5 && !ishandmoving && boatAtShore1()) {
        logLine("Move to hand step5 is true");
        movethehand(character3.get());
        step5 = false;
        step6 = true;
    }
    // This flag stays set, so the hand keeps being sent to the row button while character3 sits in
    // the boat.
    if (step6 && !ishandmoving && isparentofboat(character3.get(), boat.get())) {
        logLine("Move to hand step6 is true");
        movethehand(row.get());
    }
    // After the steps: a glide that ends now lets the next step fire from the next frame on.
    follow();
}

// Repeats the step conditions of update() and must change along with them. A running glide counts
// as resting, whatever the steps say.
bool helperlevel2::resting() const {
    if (pause_.changing(world())) return false;
    if (ArrivalJudgement::demonstrating(world())) return true;
    if (ishandmoving) return true;
    return !(step1 && isparentofboat(character.get(), boat.get())) &&
           !(step2 && isparentofboat(character2.get(), boat.get())) && !(step3 && boat && !boatAtShore1()) &&
           !(step4 && isparentofboat(character2.get(), ground2.get())) && !(step5 && boatAtShore1()) &&
           !(step6 && isparentofboat(character3.get(), boat.get()));
}

void helperlevel2::movethehand(fl::Object* next) {
    if (!hand || !next) return;
    ishandmoving = true;
    target_ = fl::Ref<fl::Object>(next);
    glideFrom_ = hand->position();
    glideStart_ = world().time();
}

// Characters get characterOffset added; other targets, such as the row button, are pointed at
// exactly.
fl::Vec3 helperlevel2::pointAt(const fl::Object& t) const {
    fl::Vec3 p = t.position();
    if (t.getComponent<CharacterMovement>()) p = p + characterOffset;
    return p;
}

// A glide of one second, eased out like the engine's moves, towards where the target is now.
void helperlevel2::follow() {
    if (!hand || !target_) return;
    fl::Vec3 to = pointAt(*target_);
    if (ishandmoving) {
        double t = (world().time() - glideStart_) / 1.0;
        // The small tolerance lets a time that rounding leaves just short of one second count as
        // the end.
        if (t < 1.0 - 1e-9) {
            // Halfway through, t = 0.5 gives e = 0.75, so the hand covers most of the way early
            // and slows near the target.
            float e = static_cast<float>(1.0 - (1.0 - t) * (1.0 - t));
            hand->setPosition(glideFrom_ + (to - glideFrom_) * e);
            return;
        }
        ishandmoving = false;
    }
    // With no glide running the hand is still placed every frame, so it stays with a target that
    // moves, such as a passenger on the boat.
    hand->setPosition(to);
}

FL_REGISTER(helperlevel2, "", [](auto& t) {
    t.field("character", &helperlevel2::character);
    t.field("character2", &helperlevel2::character2);
    t.field("character3", &helperlevel2::character3);
    t.field("boat", &helperlevel2::boat);
    t.field("hand", &helperlevel2::hand);
    t.field("row", &helperlevel2::row);
    t.field("ground2", &helperlevel2::ground2);
    t.field("ground1", &helperlevel2::ground1);
    t.field("characterOffset", &helperlevel2::characterOffset);
    t.restsWhen(&helperlevel2::resting);
    readsNoCharacters(t);  // the hand only points
});
