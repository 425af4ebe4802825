#pragma once
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace fl {

class Object;

// Moves, scales and anchored-x slides. The first step is applied when a tween is created
// (it covers the frame it starts in), so a moving object already looks moved to the rest of
// that frame; the completion callback runs in the tween phase of the frame that finishes it.
// A tween dies silently with its target.
class TweenSystem {
public:
    Tween moveTo(Object& target, const Vec3& worldPosition, double seconds);
    Tween scaleTo(Object& target, float uniformScale, double seconds);
    // Slides the local (anchored) x of a UI element.
    Tween anchorXTo(Object& target, float x, double seconds);

    void step(double dt, long frame);
    void setCurrentFrame(long frame, double dt) {
        frame_ = frame;
        dt_ = dt;
    }
    std::size_t running() const;
    // Whether a step of `dt` would finish a tween (and so call its completion).
    bool finishesWithin(double dt) const;
    void clear();

private:
    Tween add(Object& target, TweenKind kind, const Vec3& to, double seconds);
    std::vector<std::shared_ptr<Tween::State>> tweens_;
    long frame_ = 0;
    double dt_ = 1.0 / 60.0;
};

}  // namespace fl
