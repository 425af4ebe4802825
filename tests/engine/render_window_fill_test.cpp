// A window taller than the reference screen gets the picture across its whole width and the
// strips above and below painted from the picture's edges; any other shape is letterboxed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/window/event_translator.hpp"
#include "app/window/window.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/layout.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

TEST(WindowFill, TallWindowsGetThePictureAcrossTheirWidthAndTwoStripsThatCoverTheRest) {
    struct Case {
        int w, h;
        int frameH, above;
    };
    const Case tall[] = {
        {1080, 2400, 1920, 240},  // a 20:9 phone
        {540, 1200, 960, 120},
        {720, 1600, 1280, 160},
        {1080, 2341, 1920, 210},  // odd leftover: the lower strip takes the extra row
    };
    for (auto& c : tall) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        FrameFill f = frameFill(c.w, c.h);
        ASSERT_TRUE(f.fills);
        EXPECT_EQ(f.frame.x, 0);
        EXPECT_EQ(f.frame.w, c.w);
        EXPECT_EQ(f.frame.h, c.frameH);
        EXPECT_EQ(f.above.h, c.above);
        EXPECT_EQ(f.above.y, 0);
        EXPECT_EQ(f.frame.y, f.above.h);
        EXPECT_EQ(f.below.y, f.frame.y + f.frame.h);
        EXPECT_EQ(f.below.y + f.below.h, c.h) << "nothing left unpainted at the bottom";
        EXPECT_LE(f.below.h - f.above.h, 1);
        EXPECT_EQ(f.above.w, c.w);
        EXPECT_EQ(f.below.w, c.w);
    }
    // The reference shape itself, a window a pixel off it, wider ones and nonsense: letterboxed.
    const std::pair<int, int> others[] = {{1080, 1920}, {540, 961}, {1920, 1080}, {800, 1000}, {0, 100}, {100, 0}};
    for (auto [w, h] : others) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_FALSE(frameFill(w, h).fills);
    }
}

Uint32 pixelAt(SDL_Renderer* r, int x, int y) {
    Uint32 p = 0;
    SDL_Rect at{x, y, 1, 1};
    SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p & 0xffffff;
}
unsigned red(Uint32 p) { return (p >> 16) & 0xff; }
unsigned green(Uint32 p) { return (p >> 8) & 0xff; }
unsigned blue(Uint32 p) { return p & 0xff; }

void fill(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_SetRenderDrawColor(r, red, green, blue, 255);
    SDL_RenderFillRect(r, &rect);
}

// A real window of a phone's shape: the strips continue the colours of the picture's edges,
// where SDL alone would leave them black; a line or a thin upright at the edge becomes no
// streak, and the picture itself is left as it was drawn.
TEST(WindowFill, TheStripsOfATallWindowCarryOnThePicturesEdges) {
    TempDir data;
    Settings settings(data.path / "settings.json");
    settings.setInt("window_w", 300);  // small enough for any test display
    settings.setInt("window_h", 700);
    std::string error;
    auto window = Window::open(settings, {}, error);
    ASSERT_TRUE(window) << error;
    SDL_Renderer* r = window->renderer();
    int w = 0, h = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(r, &w, &h), 0);
    const FrameFill f = frameFill(w, h);
    ASSERT_TRUE(f.fills) << "the window came out " << w << "x" << h;

    // In output pixels: red on the left half of the picture, blue on the right, a white line
    // along its top edge and a green upright three pixels wide standing on its bottom edge.
    SDL_RenderSetLogicalSize(r, 0, 0);
    fill(r, {0, 0, w, h}, 0, 0, 0);
    fill(r, {0, f.frame.y, w / 2, f.frame.h}, 200, 0, 0);
    fill(r, {w / 2, f.frame.y, w - w / 2, f.frame.h}, 0, 0, 200);
    fill(r, {0, f.frame.y, w / 2, 1}, 255, 255, 255);
    fill(r, {w / 4 - 1, f.frame.y + f.frame.h / 2, 3, f.frame.h - f.frame.h / 2}, 0, 200, 0);
    SDL_RenderSetLogicalSize(r, static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
    window->fillStrips();
    SDL_RenderSetLogicalSize(r, 0, 0);

    const int below = f.below.y, above = f.above.h - 1, farBelow = h - 1;
    const Uint32 topLeft = pixelAt(r, w / 8, above), bottomRight = pixelAt(r, 3 * w / 4, below);
    EXPECT_GT(red(topLeft), 190u);
    EXPECT_LT(green(topLeft), 40u) << "the white line is one of the rows that are averaged";
    EXPECT_GT(blue(bottomRight), 190u);
    EXPECT_LT(red(bottomRight), 10u);
    const Uint32 upright = pixelAt(r, w / 4, below);
    EXPECT_GT(red(upright), 140u);
    EXPECT_LT(green(upright), 70u) << "the upright is softened into its neighbours";
    // Darker towards the window's edges, the same colour all the same.
    for (Uint32 edge : {pixelAt(r, w / 8, 0), pixelAt(r, w / 8, farBelow)}) {
        EXPECT_GT(red(edge), 90u);
        EXPECT_LT(red(edge), 170u);
        EXPECT_LT(blue(edge), 40u);
    }
    EXPECT_EQ(pixelAt(r, w / 8, f.frame.y), 0xffffffu) << "the picture is untouched";
    EXPECT_EQ(pixelAt(r, w / 4, f.frame.y + f.frame.h - 1), 0x00c800u);
    EXPECT_EQ(pixelAt(r, 3 * w / 4, f.frame.y + 1), 0x0000c8u);
}

// Where a point of the window lands on the reference screen, worked out the long way: the
// picture fills the window's width when the window is taller than 9:16 (strips above and
// below), its height otherwise (strips at the sides), centred.
Vec2 expectedReference(double w, double h, double x, double y) {
    const double scale = std::min(w / 1080.0, h / 1920.0);
    const double left = (w - 1080.0 * scale) / 2, top = (h - 1920.0 * scale) / 2;
    return {static_cast<float>((x - left) / scale), static_cast<float>((y - top) / scale)};
}

// The shapes the game is played at: phones, tablets, either way up, at the pixel ratios they
// come with; and the desktop window.
struct Shape {
    const char* name;
    int w, h;      // window points (CSS pixels in a browser)
    double ratio;  // output pixels per point
};
const Shape kShapes[] = {
    {"9:16 phone", 360, 640, 3},        {"20:9 phone", 412, 915, 2.625},
    {"19.5:9 phone", 390, 844, 3},      {"20:9 landscape", 915, 412, 2.625},
    {"4:3 tablet", 768, 1024, 2},       {"4:3 tablet landscape", 1024, 768, 2},
    {"desktop window", 540, 960, 1},    {"square window", 800, 800, 1.25},
    {"odd sizes", 411, 917, 1.75},
};

TEST(WindowFill, EveryPointOfTheWindowLandsWhereThePictureShowsItAtEveryShape) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const int ow = static_cast<int>(s.w * s.ratio), oh = static_cast<int>(s.h * s.ratio);
        const FramePlacement p = framePlacement(s.w, s.h, ow, oh);
        // A reference pixel is a fraction of a point at these sizes: within two of them.
        const float tolerance = 2;
        const double ys[] = {0, 0.07, 0.5, 0.9, 0.99, 1};
        const double xs[] = {0, 0.25, 0.5, 0.97, 1};
        for (double fy : ys)
            for (double fx : xs) {
                const double x = fx * s.w, y = fy * s.h;
                const Vec2 got = p.toReference(static_cast<float>(x), static_cast<float>(y));
                const Vec2 want = expectedReference(s.w, s.h, x, y);
                EXPECT_NEAR(got.x, want.x, tolerance) << "at " << x << "," << y;
                EXPECT_NEAR(got.y, want.y, tolerance) << "at " << x << "," << y;
            }
        // The picture's corners are the reference screen's corners.
        const double scale = std::min(s.w / 1080.0, s.h / 1920.0);
        const double left = (s.w - 1080 * scale) / 2, top = (s.h - 1920 * scale) / 2;
        const Vec2 bottomRight =
            p.toReference(static_cast<float>(left + 1080 * scale), static_cast<float>(top + 1920 * scale));
        EXPECT_NEAR(bottomRight.x, kScreenWidth, tolerance);
        EXPECT_NEAR(bottomRight.y, kScreenHeight, tolerance);
        // The frame SDL draws into is the one input is mapped from.
        EXPECT_NEAR(p.frame.x + p.frame.w / 2.0, ow / 2.0, 1);
        EXPECT_NEAR(p.frame.y + p.frame.h / 2.0, oh / 2.0, 1);
    }
}

// The window's own events, as SDL hands them over between frames: a finger on a 20:9 phone
// and a mouse in the desktop window reach the reference screen where they were, once mapped.
// (With the renderer's logical size set SDL maps them itself, and a finger in the strips is
// pulled onto the picture's edge.)
TEST(WindowFill, FingersAndTheMouseAreMappedOnceEvenInTheStrips) {
    TempDir data;
    Settings settings(data.path / "settings.json");
    settings.setInt("window_w", 300);
    settings.setInt("window_h", 700);
    std::string error;
    auto window = Window::open(settings, {}, error);
    ASSERT_TRUE(window) << error;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->window(), &ww, &wh);
    // A frame drawn and shown, as the loop does before it reads input again.
    window->beginDrawing();
    SDL_RenderClear(window->renderer());
    window->present();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    struct Case {
        const char* what;
        float fx, fy;  // 0..1 across the window
    } cases[] = {
        {"the row button's height", 0.5f, 0.85f},
        {"the title strip", 0.3f, 0.2f},
        {"the strip above the picture", 0.5f, 0.05f},
        {"the strip below", 0.7f, 0.98f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 want = expectedReference(ww, wh, c.fx * ww, c.fy * wh);
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.x = c.fx;
        finger.tfinger.y = c.fy;
        ASSERT_EQ(SDL_PushEvent(&finger), 1);
        SDL_Event mouse{};
        mouse.type = SDL_MOUSEBUTTONDOWN;
        mouse.button.windowID = SDL_GetWindowID(window->window());
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.x = static_cast<int>(std::lround(c.fx * static_cast<float>(ww)));
        mouse.button.y = static_cast<int>(std::lround(c.fy * static_cast<float>(wh)));
        ASSERT_EQ(SDL_PushEvent(&mouse), 1);
        SDL_Event got{};
        // Taken as queued: SDL's watchers (the renderer's among them) saw them when pushed.
        ASSERT_EQ(SDL_PeepEvents(&got, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERDOWN), 1);
        Vec2 at = window->fingerToLogical(got.tfinger.x, got.tfinger.y);
        EXPECT_NEAR(at.x, want.x, 4);
        EXPECT_NEAR(at.y, want.y, 4);
        ASSERT_EQ(SDL_PeepEvents(&got, 1, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN), 1);
        at = window->toLogical(static_cast<float>(got.button.x), static_cast<float>(got.button.y));
        EXPECT_NEAR(at.x, want.x, 4);
        EXPECT_NEAR(at.y, want.y, 4);
    }
}

}  // namespace
}  // namespace fl::test
