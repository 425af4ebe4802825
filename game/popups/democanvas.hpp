#pragma once
#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

namespace fl {
class Text;
}

// A move label of the hint demonstration popup.
class democanvas : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<democanvas>> instance;
    fl::Ref<fl::Text> hintmoves;

    void awake() override;
    void start() override;
    // The crossings of the solution shown so far, out of all of them ("3 / 7").
    void showCrossings(int shown, int total);
};
