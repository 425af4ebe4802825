/*
 * Runs tweens from creation to completion. add() records the start value, moves the target by one
 * frame's worth at once and puts a shared state in the list; step() later advances the states,
 * finishes those that are due and removes them. The frame number and frame time given to
 * setCurrentFrame() must be current before a tween is created, since add() uses both and step()
 * compares the number with its own.
 */
#include "engine/tween/tween_system.hpp"

#include <algorithm>

#include "engine/core/object.hpp"

namespace fl {

// Owned jointly by the system's list and the handles, so completed() still answers after step()
// has dropped the tween from the list.
struct Tween::State {
    Ref<Object> target;
    TweenKind kind = TweenKind::Move;
    Vec3 from, to;
    double duration = 0, elapsed = 0;
    long createdFrame = 0;
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    bool killed = false, done = false;
};

namespace {
// OutQuad starts fast and slows down: halfway in time (t = 0.5) it is already at 0.75 of the way.
double eased(Ease e, double t) {
    if (e == Ease::Linear) return t;
    return 1.0 - (1.0 - t) * (1.0 - t);
}

void applyAt(Tween::State& s, double t) {
    Object* o = s.target.get();
    if (!o) return;
    Vec3 v = Vec3::lerp(s.from, s.to, static_cast<float>(eased(s.ease, t)));
    // The float lerp may miss the end by a rounding error, so the end value is set exactly.
    if (t >= 1.0) v = s.to;
    switch (s.kind) {
        case TweenKind::Move: o->setPosition(v); break;
        case TweenKind::Scale: o->setLocalScale(v); break;
        case TweenKind::AnchorX: {
            // Only x is replaced: y and z are read afresh, so changes made to them meanwhile
            // survive.
            Vec3 p = o->localPosition();
            p.x = v.x;
            o->setLocalPosition(p);
            break;
        }
    }
}
}  // namespace

void Tween::kill() {
    // Only a flag: the entry stays in the list until step() erases it.
    if (s_) s_->killed = true;
}
bool Tween::active() const { return s_ && !s_->killed && !s_->done && s_->target; }
bool Tween::completed() const { return s_ && s_->done; }
Tween& Tween::onComplete(std::function<void()> fn) {
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::setEase(Ease e) {
    if (s_) {
        s_->ease = e;
        // add() has already placed the target with the default ease, so the current moment is
        // applied again with the new one. A duration of zero stands at its end under either ease
        // and must not be divided by.
        if (s_->duration > 0) applyAt(*s_, std::min(1.0, s_->elapsed / s_->duration));
    }
    return *this;
}

Tween TweenSystem::add(Object& target, TweenKind kind, const Vec3& to, double seconds) {
    auto s = std::make_shared<Tween::State>();
    s->target = Ref<Object>(&target);
    s->kind = kind;
    s->to = to;
    s->from = kind == TweenKind::Move    ? target.position()
              : kind == TweenKind::Scale ? target.localScale()
                                         : target.localPosition();
    s->duration = std::max(0.0, seconds);
    s->createdFrame = frame_;
    s->elapsed = dt_;
    // Even when this reaches the end, `done` stays unset: step() completes the tween, which leaves
    // the caller time to attach onComplete().
    applyAt(*s, s->duration <= 0 ? 1.0 : std::min(1.0, s->elapsed / s->duration));
    tweens_.push_back(s);
    return Tween(s);
}

Tween TweenSystem::moveTo(Object& target, const Vec3& p, double seconds) { return add(target, TweenKind::Move, p, seconds); }
Tween TweenSystem::scaleTo(Object& target, float s, double seconds) { return add(target, TweenKind::Scale, {s, s, s}, seconds); }
Tween TweenSystem::anchorXTo(Object& target, float x, double seconds) {
    Vec3 to = target.localPosition();
    to.x = x;
    return add(target, TweenKind::AnchorX, to, seconds);
}

void TweenSystem::step(double dt, long frame) {
    // A callback may start tweens or clear the list, which would invalidate iterators into
    // tweens_. The copy also keeps the states alive; tweens added meanwhile wait for the next
    // step.
    auto snapshot = tweens_;
    for (auto& s : snapshot) {
        if (s->killed || s->done) continue;
        if (!s->target) {
            s->killed = true;
            continue;
        }
        // A tween made in this frame already had its share of time in add(); adding dt again would
        // count the frame twice. It can still finish below.
        if (s->createdFrame != frame) {
            s->elapsed += dt;
            applyAt(*s, s->duration <= 0 ? 1.0 : std::min(1.0, s->elapsed / s->duration));
        }
        // Summed frame times may fall just short of the duration; the tolerance saves an extra
        // frame.
        if (s->duration <= 0 || s->elapsed + 1e-9 >= s->duration) {
            applyAt(*s, 1.0);
            // Set before the callback, which thus sees completed() as true. The function is moved
            // out first, so a callback that sets onComplete() again does not destroy itself while
            // running.
            s->done = true;
            if (s->onComplete) {
                auto fn = std::move(s->onComplete);
                fn();
            }
        }
    }
    std::erase_if(tweens_, [](auto& s) { return s->killed || s->done; });
}

std::size_t TweenSystem::running() const {
    std::size_t n = 0;
    for (auto& s : tweens_)
        if (!s->killed && !s->done && s->target) ++n;
    return n;
}

bool TweenSystem::finishesWithin(double dt) const {
    for (auto& s : tweens_) {
        if (s->killed || s->done || !s->target) continue;
        // The same sum as step() makes, so both agree to the last bit.
        if (s->duration <= 0 || s->elapsed + dt + 1e-9 >= s->duration) return true;
    }
    return false;
}

// Targets stay where they stand, and later steps no longer reach these tweens.
void TweenSystem::clear() { tweens_.clear(); }

}  // namespace fl
