/*
 * Registers itself as its world's instance in awake and sets the move label to "0" in start.
 */
#include "game/popups/democanvas.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/ui.hpp"

void democanvas::awake() {
    instance(world()) = this;
}

void democanvas::start() {
    if (hintmoves) hintmoves->text = "0";
}

FL_REGISTER(democanvas, "", [](auto& t) { t.field("hintmoves", &democanvas::hintmoves); });
