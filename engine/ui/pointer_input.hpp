#pragma once
// Mouse and touch presses on the reference screen: a press and a release over the same
// target click a UI control or tap a world collider (as input of the next frame); a drag that
// starts in a scroll view scrolls it instead. No SDL here: the window feeds it coordinates.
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

    // The control held down with the pointer still over it (shown pressed).
    Object* held() const { return over_ ? target_.object.get() : nullptr; }
    bool active() const { return down_; }

    // A drag of more than this many reference pixels scrolls instead of pressing.
    static constexpr float kDragThreshold = 24;
    static constexpr float kWheelStep = 120;

private:
    struct Target {
        Hit::Kind kind = Hit::None;
        Ref<Object> object;
    };
    static Target targetAt(World& world, Vec2 p);
    bool down_ = false, over_ = false, dragging_ = false;
    AdHit adPress_ = AdHit::None;  // what of the ads a press began on; None: the scene
    Target target_;
    Ref<Object> scroll_;
    Vec2 start_{};
    float scrollStart_ = 0;
};

}  // namespace fl
