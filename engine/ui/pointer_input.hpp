#pragma once
// Mouse and touch presses on the reference screen: a press and a release over the same
// target click a UI control or tap a world collider (as input of the next frame); a drag that
// starts in a scroll view scrolls it instead, and one let go while moving flings it on. No SDL
// here: the window feeds it coordinates.
#include <deque>

#include "engine/core/ref.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/layout.hpp"

namespace fl {

class World;

class PointerInput {
public:
    void press(World& world, Vec2 p);
    void move(World& world, Vec2 p);
    void release(World& world, Vec2 p);
    void cancel();
    // Scrolls the scroll view under `p`; positive `notches` scroll towards the top.
    void wheel(World& world, Vec2 p, float notches);
    // Presses the close or back button that Escape stands for; false when there is none.
    bool escape(World& world);

    // The time, in seconds from any fixed start, of the presses, moves and releases that
    // follow: how fast a drag was going when let go. Without one a drag flings nothing.
    void at(double seconds) { now_ = seconds; }
    // Carries a flung scroll view on to time `seconds` (the clock of at()), slowing as a
    // phone's list does; true while it still moves.
    bool glide(World& world, double seconds);
    bool gliding() const { return flung_.get() != nullptr; }

    // The control held down with the pointer still over it (shown pressed).
    Object* held() const { return over_ ? target_.object.get() : nullptr; }
    bool active() const { return down_; }

    // A drag of more than this many reference pixels scrolls instead of pressing.
    static constexpr float kDragThreshold = 24;
    static constexpr float kWheelStep = 120;
    // A drag let go faster than this (reference pixels a second) flings; a fling stops below
    // kStopSpeed. Its speed falls to 1/e in kGlideSeconds, so it travels speed * kGlideSeconds.
    static constexpr float kFlingSpeed = 250;
    static constexpr float kStopSpeed = 20;
    static constexpr float kGlideSeconds = 0.4f;

private:
    struct Target {
        Hit::Kind kind = Hit::None;
        Ref<Object> object;
    };
    struct Sample {
        double at;
        float scroll;
    };
    static Target targetAt(World& world, Vec2 p);
    void fling(World& world);
    bool down_ = false, over_ = false, dragging_ = false;
    AdHit adPress_ = AdHit::None;  // what of the ads a press began on; None: the scene
    Vec2 adStart_{};
    Target target_;
    Ref<Object> scroll_;
    Vec2 start_{};
    float scrollStart_ = 0;
    double now_ = -1;
    std::deque<Sample> samples_;  // the drag's recent scroll offsets, for its speed
    Ref<Object> flung_;
    float speed_ = 0;  // of the fling, content pixels a second (positive: towards the end)
    double glidedTo_ = 0;
};

}  // namespace fl
