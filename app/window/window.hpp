#pragma once
// The game's SDL window and its renderer, drawing the 1080x1920 reference screen letterboxed
// into whatever size the window has.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/sdl_owned.hpp"

namespace fl {

class Settings;

class Window {
public:
    // Starts SDL's video and opens the window at the size the player left it. Null, with a
    // message for the player in `error`, when there is no display to open it on.
    static std::unique_ptr<Window> open(Settings& settings,
                                        const std::vector<std::filesystem::path>& assetDirs,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    // Presenting waits for the display, so the loop need not hold the frame rate itself.
    bool vsync() const { return vsync_; }

    // A point of the window (in window coordinates) on the reference screen.
    Vec2 toLogical(int x, int y) const;
    // A finger position (0..1 across the window) on the reference screen.
    Vec2 fingerToLogical(float nx, float ny) const;
    void toggleFullscreen();
    // Remembers a size the player chose, not one the desktop imposed (maximised, full screen).
    void sizeChanged(Settings& settings, int w, int h);

private:
    Window() = default;
    OwnedWindow window_;
    OwnedRenderer renderer_;
    bool vsync_ = false;
};

}  // namespace fl
