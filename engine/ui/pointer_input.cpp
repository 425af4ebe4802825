/*
 * Turns one pointer's press, moves and release into at most one queued action or a scroll. A press
 * records what lies under it, first among the ads and then in the scene. Moves either turn that
 * press into a drag or track whether the pointer is still over the control. The release acts only
 * if the same target is hit again. Clicks and taps go through the world's queue, while scroll
 * offsets are written at once. Layout and ad screen are rebuilt for each event, so hits follow the
 * scene as it is now.
 */
#include "engine/ui/pointer_input.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/world.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/ui.hpp"

namespace fl {

PointerInput::Target PointerInput::targetAt(World& world, Vec2 p) {
    Hit h = hitTest(SceneLayout::build(world), p);
    return {h.kind, Ref<Object>(h.object)};
}

void PointerInput::press(World& world, Vec2 p) {
    // The ads on screen come first; the scene lies in what they leave of the screen.
    AdScreen ads = currentAdScreen(world);
    // Ads are tested in raw screen coordinates, so this must precede the conversion to scene
    // coordinates. Clearing the scene state here keeps an ad press from clicking or scrolling
    // anything on release.
    adPress_ = adHitAt(ads, p);
    if (adPress_ != AdHit::None) {
        down_ = true;
        over_ = false;
        dragging_ = false;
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
    scroll_ = Ref<Object>(scrollViewAt(layout, p));
    // The offset at the press is the base of the whole drag: moves add their total distance to it,
    // so rounding or skipped events do not accumulate.
    if (auto* o = scroll_.get()) scrollStart_ = o->getComponent<ScrollView>()->scroll;
}

void PointerInput::move(World& world, Vec2 p) {
    if (!down_ || adPress_ != AdHit::None) return;
    p = sceneViewport(currentAdScreen(world)).toScene(p);
    if (Object* o = scroll_.get()) {
        auto* sv = o->getComponent<ScrollView>();
        float delta = sv->vertical ? start_.y - p.y : start_.x - p.x;
        // Once set, the drag lasts until the next press or a cancel, so coming back within the
        // threshold does not make it a click again.
        if (!dragging_ && std::abs(delta) > kDragThreshold) dragging_ = true;
        if (dragging_) {
            // Dropping the target also makes held() null, so the control stops looking pressed.
            // Dragging up from y 1000 to 900 gives delta 100; from a start of 250 with a maximum
            // of 300 the offset stops at 300.
            target_ = {};
            sv->scroll =
                std::clamp(scrollStart_ + delta, 0.0f, maxScroll(SceneLayout::build(world), *o));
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
        AdHit hit = std::exchange(adPress_, AdHit::None);
        // Sliding off the ad part, or onto another one, before letting go cancels the press.
        if (adHitAt(ads, p) != hit) return;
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
    // The object reference is tested too, because the target may have been destroyed while it was
    // held.
    if (dragging_ || was.kind == Hit::None || was.kind == Hit::Blocked || !was.object) return;
    Target now = targetAt(world, p);
    if (now.kind != was.kind || now.object.get() != was.object.get()) return;
    Ref<Object> o = was.object;
    switch (was.kind) {
        case Hit::Button:
            // The reference is resolved again when the queue runs, since input queued earlier may
            // have destroyed the object.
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

void PointerInput::cancel() {
    down_ = false;
    adPress_ = AdHit::None;
    dragging_ = false;
    target_ = {};
}

void PointerInput::wheel(World& world, Vec2 p, float notches) {
    AdScreen ads = currentAdScreen(world);
    if (adHitAt(ads, p) != AdHit::None) return;
    p = sceneViewport(ads).toScene(p);
    SceneLayout layout = SceneLayout::build(world);
    Object* o = scrollViewAt(layout, p);
    if (!o) return;
    auto* sv = o->getComponent<ScrollView>();
    // One notch up from 500 gives 380; from 50 it stops at 0.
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
