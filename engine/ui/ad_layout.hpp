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
// The close control of a full-screen ad as drawn; it takes presses a little beyond that.
ScreenRect adCloseButtonRect();
// Where a press closes a full-screen ad: at least 48 CSS pixels square on a phone 412 CSS
// pixels wide (130 reference pixels), so a thumb aimed at the cross does not miss it.
ScreenRect adCloseTargetRect();
// The full-screen ad's own picture and its call to action: only there does a tap count as a
// click on it.
ScreenRect fullScreenAdPictureRect();
ScreenRect fullScreenAdActionRect();

enum class AdHit {
    None,        // not on an ad: the scene's
    Banner,      // on the banner
    FullScreen,  // on the full-screen ad's picture or call to action
    Close,       // on the full-screen ad's close control
    Covered,     // elsewhere on a full-screen ad: taken from the scene, never a click
};
// A full-screen ad takes every press; the banner takes those on its strip.
AdHit adHitAt(const AdScreen& ads, Vec2 screen);

}  // namespace fl
