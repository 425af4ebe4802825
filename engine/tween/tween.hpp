#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace fl {

class Object;

enum class Ease { Linear, OutQuad };

// A running tween. Copies share the tween; an empty or finished handle ignores kill().
class Tween {
public:
    Tween() = default;
    // Stops where it stands, without completing and without the completion callback.
    void kill();
    bool active() const;
    bool completed() const;
    Tween& onComplete(std::function<void()> fn);
    Tween& setEase(Ease e);

    struct State;
    explicit Tween(std::shared_ptr<State> s) : s_(std::move(s)) {}

private:
    std::shared_ptr<State> s_;
};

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
    Tween add(Object& target, int kind, const Vec3& to, double seconds);
    std::vector<std::shared_ptr<Tween::State>> tweens_;
    long frame_ = 0;
    double dt_ = 1.0 / 60.0;
};

}  // namespace fl
