#pragma once
// The game's SDL window and its renderer, drawing the 1080x1920 reference screen into whatever
// size the window has: across the width of a window taller than it (a tall phone), with the
// strips above and below filled from the picture's own edges; letterboxed into any other.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/sdl_owned.hpp"

namespace fl {

class Settings;

// The renderer for a window: the first of SDL's that draws on a graphics device, with vsync,
// where one starts; SDL's software renderer where none does or OpenGL would only draw in
// software too. SDL_RENDER_DRIVER names one on purpose. Null when nothing starts.
SDL_Renderer* createRenderer(SDL_Window* window);
// What a renderer really draws with: SDL's name for it, and OpenGL's for its device
// ("opengl on llvmpipe (LLVM 15.0.6, 256 bits)").
std::string describeRenderer(SDL_Renderer* renderer);

// Where SDL puts the reference picture in a window of `w` x `h` output pixels that is taller
// than it: across the whole width, centred, and the strips left above and below it. `fills`
// is false for any other shape (the picture is letterboxed at its sides or fits exactly).
struct FrameFill {
    bool fills = false;
    SDL_Rect frame{}, above{}, below{};
};
FrameFill frameFill(int w, int h);

// Where the reference picture lies in a window of `windowW` x `windowH` points whose drawing
// surface has `outputW` x `outputH` pixels (more than points at a pixel ratio above 1), as SDL
// places a logical size: scaled to fit, centred, the odd pixel after it.
struct FramePlacement {
    SDL_Rect frame{};  // in output pixels
    float scale = 0;   // output pixels per reference pixel
    float pixelsPerPointX = 1, pixelsPerPointY = 1;
    // A point of the window on the reference screen. Points in the strips beside the picture
    // lie outside 0..1080 x 0..1920 and are not pulled in: a swipe there keeps its length.
    Vec2 toReference(float windowX, float windowY) const;
};
FramePlacement framePlacement(int windowW, int windowH, int outputW, int outputH);

class Window {
public:
    // Starts SDL's video and opens the window at the size the player left it. Null, with a
    // message for the player in `error`, when there is no display to open it on.
    static std::unique_ptr<Window> open(Settings& settings,
                                        const std::vector<std::filesystem::path>& assetDirs,
                                        std::string& error);
    // Starts SDL's video only (open() does it too): reaching the display takes a while, which
    // the game's loading can use. Each true is one hold on SDL's video, let go with
    // SDL_QuitSubSystem; false, with `error` and no hold, when there is no display.
    static bool startVideo(std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    // Presenting waits for the display, so the loop need not hold the frame rate itself.
    bool vsync() const { return vsync_; }

    // A point of the window (in window coordinates) on the reference screen.
    Vec2 toLogical(float x, float y) const;
    // A finger position (0..1 across the window) on the reference screen.
    Vec2 fingerToLogical(float nx, float ny) const;
    void toggleFullscreen();
    // Drawing is in reference pixels between beginDrawing() and present(). Outside it the
    // renderer has no logical size, so SDL hands over mouse and finger positions as the window
    // saw them (with one set, it maps them itself, pulls fingers in the strips onto the
    // picture's edge, and a second mapping here would place them wrong); toLogical() and
    // fingerToLogical() do the one mapping.
    void beginDrawing();
    // Paints the strips, shows the frame and leaves reference pixels.
    void present();
    // Leaves reference pixels without showing anything (a frame not finished).
    void endDrawing();
    // Paints the strips above and below the picture of a tall window: each column carries on
    // the colour of the picture's edge there (the top bar grows, the river and the banks run
    // on). Call after drawing a frame, before presenting it.
    void fillStrips();
    FramePlacement placement() const;
    // Remembers a size the player chose, not one the desktop imposed (maximised, full screen).
    void sizeChanged(Settings& settings, int w, int h);

private:
    Window() = default;
    OwnedWindow window_;
    OwnedRenderer renderer_;
    // Two rows: the colours of the picture's top and bottom edges.
    OwnedTexture edges_;
    std::vector<Uint32> band_, rows_;
    bool vsync_ = false;
};

}  // namespace fl
