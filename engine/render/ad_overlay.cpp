/*
 * Paints the banner and the full-screen ad straight onto the current SDL target, from the AdScreen
 * state and the HouseAds words and pictures passed in on each call. drawAds sets the blend mode
 * and clears the clip that the helpers rely on, then runs drawBanner and drawFullScreen. Those
 * look up their creative and compose it from shade, fill, badge, picture and text. What is drawn
 * later lies on top, so the order of calls inside each function is the stacking order.
 */
#include "engine/render/ad_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/scene_renderer.hpp"

namespace fl {

namespace {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. The factor k darkens or
// brightens, and the clamp comes before the cast because a float beyond 255 has no defined Uint8
// value: 240 at k 1.15 is 276, held at 255.
SDL_Color colourOf(std::uint32_t rgb, float k = 1, Uint8 a = 255) {
    auto ch = [&](int shift) {
        return static_cast<Uint8>(std::clamp(static_cast<float>((rgb >> shift) & 0xff) * k, 0.0f, 255.0f));
    };
    return {ch(16), ch(8), ch(0), a};
}

// The alpha in c only shows because drawAds has switched the renderer to blending; the draw colour
// stays set afterwards.
void fill(SDL_Renderer* r, const ScreenRect& a, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_FRect f{a.x, a.y, a.w, a.h};
    SDL_RenderFillRectF(r, &f);
}

// Top to bottom shading in horizontal bands: cheap, and smooth enough at this size.
void shade(SDL_Renderer* r, const ScreenRect& a, SDL_Color top, SDL_Color bottom) {
    const int bands = 48;
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 makes t run from 0 to 1 inclusive, so the last band gets exactly
        // the bottom colour.
        float t = static_cast<float>(i) / (bands - 1);
        SDL_Color c{static_cast<Uint8>(top.r + (bottom.r - top.r) * t), static_cast<Uint8>(top.g + (bottom.g - top.g) * t),
                    static_cast<Uint8>(top.b + (bottom.b - top.b) * t), static_cast<Uint8>(top.a + (bottom.a - top.a) * t)};
        float y0 = a.y + a.h * static_cast<float>(i) / bands;
        float y1 = a.y + a.h * static_cast<float>(i + 1) / bands;
        // Each band is one unit taller than its share, so that fractional edges leave no gap: an
        // area 480 high has bands of 10, drawn 11 high. The next band covers the extra unit, which
        // works for opaque colours; translucent ones would blend twice there.
        fill(r, {a.x, y0, a.w, y1 - y0 + 1}, c);
    }
}

void text(SceneRenderer& scene, SDL_Renderer* r, const std::string& s, const ScreenRect& box, float size, bool bold,
          SDL_Color c, const char* align = "center") {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.align = align;
    TextImage img = scene.text().render(s, style, box.w, box.h);
    if (!img.texture) return;
    float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    // "left" starts at the box's edge and any other value centres; vertically the text is centred
    // either way.
    float x = std::string(align) == "left" ? box.x : box.x + (box.w - w) / 2;
    SDL_FRect dst{x, box.y + (box.h - h) / 2, w, h};
    // The tint stays on the texture after the copy, so colour and alpha are both set again for
    // each draw.
    SDL_SetTextureColorMod(img.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(img.texture, c.a);
    SDL_RenderCopyF(r, img.texture, nullptr, &dst);
}

void picture(SceneRenderer& scene, SDL_Renderer* r, const std::string& path, const ScreenRect& box) {
    SDL_Texture* t = scene.textures().get(path);
    if (!t) return;
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    if (w <= 0 || h <= 0) return;
    // The smaller ratio fits the whole picture in the box without distorting it: 400x200 in a
    // 100x100 box gives k = 0.25, drawn 100x50 and 25 below the top.
    float k = std::min(box.w / static_cast<float>(w), box.h / static_cast<float>(h));
    SDL_FRect dst{box.x + (box.w - w * k) / 2, box.y + (box.h - h * k) / 2, w * k, h * k};
    // The scene shares this texture and may have left it copying (opaque pictures do).
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A tint left by an earlier draw would multiply into this one; 255 everywhere shows the
    // picture's own colours.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_RenderCopyF(r, t, nullptr, &dst);
}

// The mark's width follows its word, which is longer in some languages; returns its width.
float badge(SceneRenderer& scene, SDL_Renderer* r, const std::string& word, float x, float y) {
    float w = 78;
    if (!word.empty()) {
        TextStyle style;
        style.size = 32;
        style.bold = true;
        // Measured with the same size and weight that the text call below draws with, so a change
        // to one must be made to both. The 24 added leaves 12 on each side of the centred word:
        // 100 wide gives a mark of 124, while 40 wide keeps the minimum of 78.
        TextImage img = scene.text().render(word, style, 400, 46);
        if (img.texture) w = std::max(w, static_cast<float>(img.width) + 24);
    }
    fill(r, {x, y, w, 46}, {250, 200, 60, 255});
    if (!word.empty()) text(scene, r, word, {x, y, w, 46}, 32, true, {40, 30, 10, 255});
    return w;
}

// The game's words carry the countdown as {seconds}.
std::string withSeconds(std::string words, int seconds) {
    // Replaces each occurrence. The search resumes where the number was put in, and since digits
    // cannot form the token, the loop ends.
    const std::string token = "{seconds}";
    for (auto at = words.find(token); at != std::string::npos; at = words.find(token, at))
        words.replace(at, token.size(), std::to_string(seconds));
    return words;
}

// Used when houseAd finds no match, so the drawing code can read fields without testing a null
// pointer each time. As a named object it binds to the reference without a copy.
const HouseAd kNoHouseAd{};

// Laid out from left to right, each piece placed from the one before: a mark 78 wide puts the
// picture at b.x + 110, and a longer badge word pushes picture and text along with it.
void drawBanner(SceneRenderer& scene, SDL_Renderer* r, const AdScreen& ads, const HouseAds& book) {
    ScreenRect b = bannerRect(ads);
    const HouseAd* found = houseAd(book, ads.bannerCreative);
    const HouseAd& ad = found ? *found : kNoHouseAd;
    shade(r, b, colourOf(ad.colour, 1.15f), colourOf(ad.colour, 0.8f));
    fill(r, {b.x, b.y, b.w, 4}, {255, 255, 255, 90});
    float mark = badge(scene, r, book.words.badge, b.x + 18, b.y + 14);
    float px = b.x + 32 + mark;
    if (!ad.picture.empty()) picture(scene, r, ad.picture, {px, b.y + 10, b.h - 20, b.h - 20});
    float tx = px + b.h;
    if (!ad.title.empty())
        text(scene, r, ad.title, {tx, b.y + 14, b.w - tx - 30, b.h * 0.42f}, 50, true, {255, 255, 255, 255}, "left");
    if (!ad.line.empty())
        text(scene, r, ad.line, {tx, b.y + b.h * 0.5f, b.w - tx - 30, b.h * 0.4f}, 34, false, {240, 244, 255, 255},
             "left");
}

void closeButton(SDL_Renderer* r) {
    ScreenRect c = adCloseButtonRect();
    fill(r, c, {20, 24, 34, 210});
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    float m = 38;
    // Seven copies of each diagonal, shifted sideways from -3 to 3, make the thin lines into thick
    // strokes. Whole steps are exact in a float, so the last copy at 3 is drawn.
    for (float d = -3; d <= 3; d += 1) {
        SDL_RenderDrawLineF(r, c.x + m + d, c.y + m, c.x + c.w - m + d, c.y + c.h - m);
        SDL_RenderDrawLineF(r, c.x + c.w - m + d, c.y + m, c.x + m + d, c.y + c.h - m);
    }
}

void drawFullScreen(SceneRenderer& scene, SDL_Renderer* r, const AdScreen& ads, const HouseAds& book) {
    const HouseAd* found = houseAd(book, ads.creative);
    const HouseAd& ad = found ? *found : kNoHouseAd;
    const HouseAdWords& words = book.words;
    bool rewarded = ads.fullScreen == AdScreen::FullScreen::Rewarded;
    shade(r, kFullScreen, colourOf(ad.colour, 1.2f), colourOf(ad.colour, 0.45f));
    // The ad's kind starts 17 past the badge, whatever its width: at the minimum of 78 that is
    // 135.
    float kindX = 40 + badge(scene, r, words.badge, 40, 80) + 17;
    const std::string& kind = rewarded ? words.rewarded : words.interstitial;
    if (!kind.empty()) text(scene, r, kind, {kindX, 70, 640, 66}, 38, false, {255, 255, 255, 220}, "left");
    if (!ad.picture.empty()) picture(scene, r, ad.picture, fullScreenAdPictureRect());
    if (!ad.title.empty()) text(scene, r, ad.title, {80, 1090, 920, 150}, 104, true, {255, 255, 255, 255});
    if (!ad.line.empty()) text(scene, r, ad.line, {110, 1250, 860, 200}, 56, false, {245, 248, 255, 255});
    const ScreenRect action = fullScreenAdActionRect();
    fill(r, action, {255, 255, 255, 235});
    if (!words.action.empty()) text(scene, r, words.action, action, 60, true, colourOf(ad.colour, 0.8f));

    // Rounds up, so 2.4 seconds shows as 3. The tiny amount taken off first keeps a remainder that
    // is a hair above 3 through rounding error from showing as 4.
    int secondsLeft = static_cast<int>(std::ceil(ads.secondsLeft - 1e-9));
    const ScreenRect under{60, 1720, 960, 90};
    // The cross and the countdown share one rectangle, so just one of them is drawn; the line
    // underneath appears for rewarded ads alone.
    if (ads.closable) {
        closeButton(r);
        if (rewarded && !words.rewardEarned.empty())
            text(scene, r, words.rewardEarned, under, 50, true, {255, 255, 255, 255});
    } else {
        ScreenRect c = adCloseButtonRect();
        fill(r, c, {20, 24, 34, 160});
        // Held at 1 or more, so an ad that cannot be closed yet does not show 0.
        text(scene, r, std::to_string(std::max(1, secondsLeft)), c, 56, true, {255, 255, 255, 255});
        if (rewarded && !words.rewardIn.empty())
            text(scene, r, withSeconds(words.rewardIn, std::max(1, secondsLeft)), under, 50, true,
                 {255, 255, 255, 255});
    }
}

}  // namespace

void drawAds(SceneRenderer& scene, SDL_Renderer* r, const AdScreen& ads, const HouseAds& houseAds) {
    // Several fills here are translucent (alpha 90, 160, 210, 235) and would overwrite the scene
    // without blending. A clip left by earlier drawing would cut the ads off, hence the reset
    // below. Neither setting is put back on return.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(r, nullptr);
    if (ads.bannerVisible) drawBanner(scene, r, ads, houseAds);
    // Drawn after the banner, so the full-screen ad covers it when both are up.
    if (ads.fullScreen != AdScreen::FullScreen::None) drawFullScreen(scene, r, ads, houseAds);
}

}  // namespace fl
