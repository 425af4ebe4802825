/*
 * Makes itself reachable through the world's instance and writes crossing progress to an optional
 * label, which start sets to "0".
 */
#include "game/popups/democanvas.hpp"

#include <string>

#include "engine/data/registry.hpp"
#include "engine/ui/text.hpp"

void democanvas::awake() {
    instance(world()) = this;
}

void democanvas::start() {
    if (hintmoves) hintmoves->text = "0";
}

void democanvas::showCrossings(int shown, int total) {
    if (hintmoves) hintmoves->text = std::to_string(shown) + " / " + std::to_string(total);
}

FL_REGISTER(democanvas, "", [](auto& t) { t.field("hintmoves", &democanvas::hintmoves); });
