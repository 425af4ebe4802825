// A window taller than the reference screen gets the picture across its whole width and the
// strips above and below painted from the picture's edges; any other shape is letterboxed.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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

}  // namespace
}  // namespace fl::test
