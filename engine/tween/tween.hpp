#pragma once
// A tween's handle, which components keep; what runs the tweens is engine/tween/tween_system.hpp.
#include <functional>
#include <memory>

namespace fl {

class Object;

enum class Ease { Linear, OutQuad };
// What a tween drives: the world position, the local scale, or the local (anchored) x.
enum class TweenKind { Move, Scale, AnchorX };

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

}  // namespace fl
