#include "engine/ui/pointer_input.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/world.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/toggle.hpp"

namespace fl {

PointerInput::Target PointerInput::targetAt(World& world, Vec2 p) {
    Hit h = hitTest(SceneLayout::build(world), p);
    return {h.kind, Ref<Object>(h.object)};
}

namespace {

// A drag's speed is taken over the last tenth of a second of its moves; a finger that rested
// longer than kStillSeconds before letting go had stopped.
constexpr double kSpeedWindow = 0.1;
constexpr double kStillSeconds = 0.15;

void logPress(World& world, const char* what, const Object& o) {
    world.log().write(std::string("pointer: ") + what + " " + o.name());
}

}  // namespace

void PointerInput::press(World& world, Vec2 p) {
    // A finger laid on a gliding list stops it, as on a phone.
    flung_ = {};
    samples_.clear();
    // The ads on screen come first; the scene lies in what they leave of the screen.
    AdScreen ads = currentAdScreen(world);
    adPress_ = adHitAt(ads, p);
    if (adPress_ != AdHit::None) {
        down_ = true;
        over_ = false;
        dragging_ = false;
        adStart_ = p;
        target_ = {};
        scroll_ = {};
        return;
    }
    p = sceneViewport(ads).toScene(p);
    SceneLayout layout = SceneLayout::build(world);
    Hit h = hitTest(layout, p);
    target_ = {h.kind, Ref<Object>(h.object)};
    down_ = true;
    over_ = true;
    dragging_ = false;
    start_ = p;
    // Off any list (the title strip, the bottom bar, the strips beside the picture) a swipe
    // moves the screen's list all the same.
    Object* sv = scrollViewAt(layout, p);
    scroll_ = Ref<Object>(sv ? sv : screenScrollView(layout));
    if (auto* o = scroll_.get()) {
        scrollStart_ = o->getComponent<ScrollView>()->scroll;
        if (now_ >= 0) samples_.push_back({now_, scrollStart_});
    }
}

void PointerInput::move(World& world, Vec2 p) {
    if (!down_) return;
    if (adPress_ != AdHit::None) {
        // A finger that slides off its spot on an ad is swiping, not tapping it.
        if (std::hypot(p.x - adStart_.x, p.y - adStart_.y) > kDragThreshold) dragging_ = true;
        return;
    }
    p = sceneViewport(currentAdScreen(world)).toScene(p);
    if (Object* o = scroll_.get()) {
        auto* sv = o->getComponent<ScrollView>();
        float delta = sv->vertical ? start_.y - p.y : start_.x - p.x;
        if (!dragging_ && std::abs(delta) > kDragThreshold) dragging_ = true;
        if (dragging_) {
            target_ = {};
            over_ = false;
            sv->scroll =
                std::clamp(scrollStart_ + delta, 0.0f, maxScroll(SceneLayout::build(world), *o));
            if (now_ >= 0) {
                samples_.push_back({now_, sv->scroll});
                while (samples_.size() > 2 && samples_[1].at <= now_ - kSpeedWindow)
                    samples_.pop_front();
            }
            return;
        }
    }
    if (target_.kind == Hit::Button || target_.kind == Hit::Toggle) {
        Target now = targetAt(world, p);
        over_ = now.object == target_.object.get();
    }
}

void PointerInput::release(World& world, Vec2 p) {
    if (!down_) return;
    down_ = false;
    AdScreen ads = currentAdScreen(world);
    if (adPress_ != AdHit::None) {
        // Only a tap that begins and ends on the ad's own picture (or its close control)
        // counts: a slip of the finger is no click.
        AdHit hit = std::exchange(adPress_, AdHit::None);
        if (std::exchange(dragging_, false) || hit == AdHit::Covered || adHitAt(ads, p) != hit)
            return;
        world.log().write(hit == AdHit::Close ? "pointer: pressed the ad's close control"
                                              : "pointer: pressed the ad");
        world.queueInput([hit, &world] {
            auto network = adNetworkIfRunning(world);
            if (!network) return;
            if (hit == AdHit::Close)
                network->close();
            else if (hit == AdHit::FullScreen)
                network->clickFullScreen();
            else if (hit == AdHit::Banner)
                network->clickBanner();
        });
        return;
    }
    p = sceneViewport(ads).toScene(p);
    Target was = target_;
    target_ = {};
    over_ = false;
    if (dragging_) {
        dragging_ = false;
        fling(world);
        return;
    }
    samples_.clear();
    if (was.kind == Hit::None || was.kind == Hit::Blocked || !was.object) return;
    Target now = targetAt(world, p);
    if (now.kind != was.kind || now.object.get() != was.object.get()) return;
    Ref<Object> o = was.object;
    logPress(world, was.kind == Hit::World ? "tapped" : "pressed", *o.get());
    switch (was.kind) {
        case Hit::Button:
            world.queueInput([o] {
                if (Object* obj = o.get())
                    if (auto* b = obj->getComponent<Button>()) b->click();
            });
            break;
        case Hit::Toggle:
            world.queueInput([o] {
                if (Object* obj = o.get())
                    if (auto* t = obj->getComponent<Toggle>();
                        t && t->interactable && t->isActiveAndEnabled())
                        t->click();
            });
            break;
        case Hit::World:
            world.queueTap(*o.get());
            break;
        default:
            break;
    }
}

void PointerInput::fling(World& world) {
    Object* o = scroll_.get();
    if (!o || samples_.size() < 2 || now_ < 0) {
        samples_.clear();
        return;
    }
    // Only the last moments of the drag count: a finger that stopped before letting go flings
    // nothing.
    // (At least the move before the last: moves spaced wider than that window are a slow drag.)
    const Sample last = samples_.back();
    while (samples_.size() > 2 && samples_.front().at < last.at - kSpeedWindow)
        samples_.pop_front();
    const Sample first = samples_.front();
    samples_.clear();
    const double took = last.at - first.at;
    if (took <= 0 || now_ - last.at > kStillSeconds) return;
    const float speed = static_cast<float>((last.scroll - first.scroll) / took);
    if (std::abs(speed) < kFlingSpeed) return;
    flung_ = Ref<Object>(o);
    speed_ = speed;
    glidedTo_ = now_;
    world.log().write("pointer: flung " + o->name() + " at " + std::to_string(std::lround(speed)) +
                      " px/s");
}

bool PointerInput::glide(World& world, double seconds) {
    Object* o = flung_.get();
    auto* sv = o ? o->getComponent<ScrollView>() : nullptr;
    if (!sv || !sv->enabled() || down_) {
        flung_ = {};
        return false;
    }
    const double dt = seconds - glidedTo_;
    if (dt <= 0) return true;
    glidedTo_ = seconds;
    // The distance of an exponentially slowing glide over dt, exact whatever the frame rate.
    const float decay = static_cast<float>(std::exp(-dt / kGlideSeconds));
    const float travel = speed_ * kGlideSeconds * (1 - decay);
    speed_ *= decay;
    const float end = maxScroll(SceneLayout::build(world), *o);
    const float to = std::clamp(sv->scroll + travel, 0.0f, end);
    const bool stopped = to != sv->scroll + travel;  // ran into an end
    sv->scroll = to;
    if (stopped || std::abs(speed_) < kStopSpeed) flung_ = {};
    return gliding();
}

void PointerInput::cancel() {
    down_ = false;
    over_ = false;
    adPress_ = AdHit::None;
    dragging_ = false;
    target_ = {};
    samples_.clear();
}

void PointerInput::wheel(World& world, Vec2 p, float notches) {
    flung_ = {};
    AdScreen ads = currentAdScreen(world);
    if (adHitAt(ads, p) != AdHit::None) return;
    p = sceneViewport(ads).toScene(p);
    SceneLayout layout = SceneLayout::build(world);
    Object* o = scrollViewAt(layout, p);
    if (!o) return;
    auto* sv = o->getComponent<ScrollView>();
    sv->scroll = std::clamp(sv->scroll - notches * kWheelStep, 0.0f, maxScroll(layout, *o));
}

bool PointerInput::escape(World& world) {
    // The back key leaves a full-screen ad: a rewarded one at any moment, without its reward
    // unless earned; an interstitial once its close button is there.
    AdScreen ads = currentAdScreen(world);
    if (ads.fullScreen != AdScreen::FullScreen::None) {
        bool early = ads.fullScreen == AdScreen::FullScreen::Rewarded;
        world.queueInput([early, &world] {
            if (auto network = adNetworkIfRunning(world)) network->close(early);
        });
        // Escape is used up by the ad even if the close has no effect, so it does not reach a
        // cancel button beneath.
        return true;
    }
    Object* o = escapeTarget(SceneLayout::build(world));
    if (!o) return false;
    Ref<Object> r(o);
    world.queueInput([r] {
        if (Object* obj = r.get())
            if (auto* b = obj->getComponent<Button>()) b->click();
    });
    return true;
}

}  // namespace fl
