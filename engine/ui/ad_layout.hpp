#pragma once
// Where the house ads of the local ad network lie on the reference screen: the banner in its
// strip along the bottom, with the scene drawn smaller above it so that nothing of the game
// lies under the banner, and the full-screen ads over everything. Shared by the drawing and
// the input code, so a press lands where the picture shows it. No SDL here.
#include "engine/ui/layout.hpp"
#include "engine/services/ads.hpp"

namespace fl {

// What the ad network shows now; nothing when the game has not started it.
AdScreen currentAdScreen(const World& world);

// Where the 1080x1920 scene is drawn on the reference screen: scaled by `scale` about the top
// centre, so a banner strip stays free.
struct SceneViewport {
    float scale = 1, x = 0, y = 0;
    bool identity() const { return scale == 1 && x == 0 && y == 0; }
    Vec2 toScreen(Vec2 scene) const { return {x + scene.x * scale, y + scene.y * scale}; }
    Vec2 toScene(Vec2 screen) const { return {(screen.x - x) / scale, (screen.y - y) / scale}; }
    ScreenRect toScreen(const ScreenRect& r) const { return {x + r.x * scale, y + r.y * scale, r.w * scale, r.h * scale}; }
};
SceneViewport sceneViewport(const AdScreen& ads);
ScreenRect bannerRect(const AdScreen& ads);
ScreenRect adCloseButtonRect();

enum class AdHit { None, Banner, FullScreen, Close };
// A full-screen ad takes every press; the banner takes those on its strip.
AdHit adHitAt(const AdScreen& ads, Vec2 screen);

}  // namespace fl
