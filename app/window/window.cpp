#include "app/window/window.hpp"


#include <algorithm>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/render/picture_file.hpp"
#include "engine/ui/layout.hpp"
#include "engine/store/settings.hpp"

namespace fl {

namespace {

constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
constexpr const char* kTryScript = "try `ferrylogic script FILE` to play headless";

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

std::unique_ptr<Window> Window::open(Settings& settings,
                                     const std::vector<std::filesystem::path>& assetDirs,
                                     std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are handled as touches, once
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const std::string noDisplay =
        "no display found: no X11 or Wayland display to open a window on (DISPLAY and "
        "WAYLAND_DISPLAY are not set or not reachable)\n" +
        std::string(kTryScript);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Asking the display libraries first only adds their own noise to the message.
    if (!asked && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        error = noDisplay;
        return nullptr;
    }
#endif
    (void)isSet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("no display found: ") + SDL_GetError() + "\n" + kTryScript;
        return nullptr;
    }
    // With no real display SDL falls back to an invisible one; only take it when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = noDisplay;
        return nullptr;
    }

    int w = std::max(200, settings.getInt("window_w", kDefaultWidth));
    int h = std::max(300, settings.getInt("window_h", kDefaultHeight));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        w = std::min(w, usable.w);
        h = std::min(h, usable.h);
    }
    std::unique_ptr<Window> win(new Window());
    win->window_.reset(SDL_CreateWindow("Ferry Logic", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError() + "\n" + kTryScript;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win->window(), 180, 320);
    for (auto& dir : assetDirs) {
        std::error_code ec;
        auto icon = dir / "art/map/marker.png";
        if (!std::filesystem::is_regular_file(icon, ec)) continue;
        std::string ignored;
        if (OwnedSurface s = loadPicture(icon, ignored)) SDL_SetWindowIcon(win->window(), s.get());
        break;
    }
    win->renderer_.reset(SDL_CreateRenderer(win->window(), -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!win->renderer_)
        win->renderer_.reset(SDL_CreateRenderer(win->window(), -1, SDL_RENDERER_SOFTWARE));
    if (!win->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(win->renderer(), &info) == 0) {
        win->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        logLine(std::string("window: renderer ") + info.name + (win->vsync_ ? " with vsync" : ""));
    }
    SDL_RenderSetLogicalSize(win->renderer(), static_cast<int>(kScreenWidth),
                             static_cast<int>(kScreenHeight));
    return win;
}

Window::~Window() {
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

Vec2 Window::toLogical(int x, int y) const {
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer(), x, y, &lx, &ly);
    return {lx, ly};
}

Vec2 Window::fingerToLogical(float nx, float ny) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window(), &ww, &wh);
    return toLogical(static_cast<int>(nx * static_cast<float>(ww)),
                     static_cast<int>(ny * static_cast<float>(wh)));
}

void Window::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::sizeChanged(Settings& settings, int w, int h) {
#ifdef __EMSCRIPTEN__
    // A page is as large as the browser's viewport: nothing the player chose.
    (void)settings, (void)w, (void)h;
    return;
#endif
    Uint32 flags = SDL_GetWindowFlags(window());
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
        return;
    settings.setInt("window_w", w);
    settings.setInt("window_h", h);
}

}  // namespace fl
