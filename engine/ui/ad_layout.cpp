/*
 * Works out, from the ad network's current state alone, where ads and scene lie on the reference
 * screen and which of them a press meets. sceneViewport() derives the scene's size from
 * bannerRect(), and adHitAt() tests the same rectangles, so picture and presses agree.
 */
#include "engine/ui/ad_layout.hpp"

namespace fl {

AdScreen currentAdScreen(const World& world) {
    auto network = adNetworkIfRunning(world);
    return network ? network->screen() : AdScreen{};
}

ScreenRect bannerRect(const AdScreen& ads) {
    if (!ads.bannerVisible) return {};
    float w = static_cast<float>(ads.bannerSize.width), h = static_cast<float>(ads.bannerSize.height);
    float x = (kScreenWidth - w) / 2;
    return {x, ads.bannerPosition == AdPosition::Bottom ? kScreenHeight - h : 0, w, h};
}

SceneViewport sceneViewport(const AdScreen& ads) {
    if (!ads.bannerVisible) return {};
    ScreenRect b = bannerRect(ads);
    SceneViewport v;
    // With a banner 192 high on the 1920 screen the scale is 0.9 and x is 54: the scene is 972
    // wide, centred, and 1728 high, which just fills what the banner leaves.
    v.scale = (kScreenHeight - b.h) / kScreenHeight;
    v.x = kScreenWidth * (1 - v.scale) / 2;
    v.y = ads.bannerPosition == AdPosition::Bottom ? 0 : b.h;
    return v;
}

ScreenRect adCloseButtonRect() { return {kScreenWidth - 170, 50, 130, 130}; }

ScreenRect adCloseTargetRect() {
    const ScreenRect c = adCloseButtonRect();
    const float margin = 25;  // up to the screen's edge on the right
    return {c.x - margin, c.y - margin, c.w + 2 * margin, c.h + 2 * margin};
}

ScreenRect fullScreenAdPictureRect() { return {190, 330, 700, 700}; }
ScreenRect fullScreenAdActionRect() { return {290, 1520, 500, 130}; }

AdHit adHitAt(const AdScreen& ads, Vec2 p) {
    if (ads.fullScreen != AdScreen::FullScreen::None) {
        // Until the ad is closable, a press on the cross falls through to Covered.
        if (ads.closable && adCloseTargetRect().contains(p)) return AdHit::Close;
        if (fullScreenAdPictureRect().contains(p) || fullScreenAdActionRect().contains(p)) return AdHit::FullScreen;
        return AdHit::Covered;
    }
    if (ads.bannerVisible && bannerRect(ads).contains(p)) return AdHit::Banner;
    return AdHit::None;
}

}  // namespace fl
