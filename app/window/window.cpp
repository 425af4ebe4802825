#include "app/window/window.hpp"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/render/picture_file.hpp"
#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "engine/ui/layout.hpp"

namespace fl {

namespace {

constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
constexpr const char* kTryScript = "try `ferrylogic script FILE` to play headless";

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

#ifndef __EMSCRIPTEN__
// The name OpenGL gives its drawing device ("llvmpipe (LLVM 15.0.6, 256 bits)", a chip's
// name); empty for any other renderer.
std::string openglDevice(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : "";
}

// OpenGL that draws on the processor (no graphics chip, or a virtual display): Mesa's
// rasterizers and the like name themselves so.
bool drawsInSoftware(const std::string& device) {
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (device.find(soft) != std::string::npos) return true;
    return false;
}

// Trying OpenGL where it only draws in software costs a third of a second and about 90 MiB
// before the first frame, so the finding is kept in the machine's cache folder (a fact about
// this machine, not the player's progress): one start finds it out, later ones go straight
// to the software renderer. The note names the display system and SDL it was found with.
std::filesystem::path rendererNote() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "ferrylogic/renderer";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache/ferrylogic/renderer";
    return {};
}

std::string rendererNoteText() {
    SDL_version v;
    SDL_GetVersion(&v);
    const char* video = SDL_GetCurrentVideoDriver();
    return std::string("opengl draws in software; video ") + (video ? video : "?") + ", SDL " +
           std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch) +
           "\n";
}

bool openglKnownSoftware() {
    const auto note = rendererNote();
    std::error_code ec;
    if (note.empty() || !std::filesystem::is_regular_file(note, ec)) return false;
    std::ifstream in(note);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text == rendererNoteText();
}

void rememberOpenglSoftware() {
    const auto note = rendererNote();
    if (!note.empty()) writeFileAtomically(note, rendererNoteText());
}

// The first renderer SDL can create that draws on a graphics device, trying each of its
// drivers that says it can; null when none does.
SDL_Renderer* acceleratedRenderer(SDL_Window* window) {
    if (openglKnownSoftware()) {
        processLog().write("window: OpenGL draws in software here (found on an earlier start)");
        return nullptr;
    }
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED) ||
            std::string(info.name) == "software")
            continue;
        SDL_Renderer* r =
            SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) continue;
        const std::string device = openglDevice(r);
        if (!drawsInSoftware(device)) return r;
        // OpenGL drawing on the processor costs many times what SDL's own software renderer
        // does: that one keeps the picture in the window's pixels, so only what changed is
        // painted. Any other OpenGL driver here draws on the same processor.
        processLog().write("window: OpenGL draws in software here (" + device + ")");
        SDL_DestroyRenderer(r);
        rememberOpenglSoftware();
        return nullptr;
    }
    return nullptr;
}
#endif

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // The window's pixels go to the display as they are, not through OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

SDL_Renderer* createRenderer(SDL_Window* window) {
    SDL_Renderer* r = nullptr;
    if (const char* asked = std::getenv("SDL_RENDER_DRIVER"); asked && *asked) {
        // A renderer named on purpose is taken as SDL makes it, whatever it draws on.
        if (std::string(asked) == "software") r = softwareRenderer(window);
        if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    } else {
#ifdef __EMSCRIPTEN__
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
#else
        r = acceleratedRenderer(window);
#endif
    }
    if (!r) r = softwareRenderer(window);
    // A display whose windows have no pixels of their own: whatever draws at all.
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

std::string describeRenderer(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return "unknown";
    std::string name = info.name;
#ifndef __EMSCRIPTEN__
    if (const std::string device = openglDevice(r); !device.empty()) name += " on " + device;
#endif
    return name;
}

bool Window::startVideo(std::string& error) {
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
        return false;
    }
#endif
    (void)isSet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("no display found: ") + SDL_GetError() + "\n" + kTryScript;
        return false;
    }
    // With no real display SDL falls back to an invisible one; only take it when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        error = noDisplay;
        return false;
    }
    return true;
}

std::unique_ptr<Window> Window::open(Settings& settings,
                                     const std::vector<std::filesystem::path>& assetDirs,
                                     std::string& error) {
    if (!startVideo(error)) return nullptr;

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
    win->renderer_.reset(createRenderer(win->window()));
    if (!win->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(win->renderer(), &info) == 0) {
        // The software renderer's presents do not wait for the display, whatever it says.
        win->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                      std::string(info.name) != "software";
        processLog().write("window: renderer " + describeRenderer(win->renderer()) +
                           (win->vsync_ ? ", with vsync" : ""));
    }
    return win;
}

FrameFill frameFill(int w, int h) {
    FrameFill f;
    if (w <= 0 || h <= 0) return f;
    // As SDL letterboxes a logical size: the picture's height at the window's width, rounded
    // down, and the rest split with the odd row below.
    int frameH = static_cast<int>(std::floor(kScreenHeight * (static_cast<float>(w) / kScreenWidth)));
    if (h - frameH < 2) return f;
    int top = (h - frameH) / 2;
    f.fills = true;
    f.above = {0, 0, w, top};
    f.frame = {0, top, w, frameH};
    f.below = {0, top + frameH, w, h - top - frameH};
    return f;
}

namespace {

// The mean colour of each column of a band of rows, softened across the columns so that a
// flower, a tree trunk or a button at the very edge does not become a streak of its own.
void edgeColours(const std::vector<Uint32>& band, int w, int rows, Uint32* out) {
    std::vector<unsigned> sum(static_cast<std::size_t>(w) * 3, 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 p = band[static_cast<std::size_t>(y * w + x)];
            auto* s = &sum[static_cast<std::size_t>(x) * 3];
            s[0] += (p >> 16) & 0xff;
            s[1] += (p >> 8) & 0xff;
            s[2] += p & 0xff;
        }
    // A running box mean across the columns, a twelfth of the width wide on each side.
    const int radius = std::max(1, w / 12);
    unsigned long c[3] = {0, 0, 0};
    int lo = 0, hi = -1;
    for (int x = 0; x < w; ++x) {
        for (; hi < std::min(w - 1, x + radius); ++hi)
            for (int i = 0; i < 3; ++i) c[i] += sum[static_cast<std::size_t>(hi + 1) * 3 + static_cast<std::size_t>(i)];
        for (; lo < x - radius; ++lo)
            for (int i = 0; i < 3; ++i) c[i] -= sum[static_cast<std::size_t>(lo) * 3 + static_cast<std::size_t>(i)];
        const unsigned long d = static_cast<unsigned long>(hi - lo + 1) * static_cast<unsigned long>(rows);
        out[x] = 0xff000000u | static_cast<Uint32>(c[0] / d) << 16 | static_cast<Uint32>(c[1] / d) << 8 |
                 static_cast<Uint32>(c[2] / d);
    }
}

// A strip painted with one row of `edges` (v = its centre), from full colour where it meets the
// picture to a darker shade at the window's edge.
void paintStrip(SDL_Renderer* r, SDL_Texture* edges, const SDL_Rect& strip, float v, bool pictureBelow) {
    const SDL_Color full{255, 255, 255, 255}, dim{150, 150, 150, 255};
    const float x0 = static_cast<float>(strip.x), x1 = static_cast<float>(strip.x + strip.w);
    const float y0 = static_cast<float>(strip.y), y1 = static_cast<float>(strip.y + strip.h);
    const SDL_Color top = pictureBelow ? dim : full, bottom = pictureBelow ? full : dim;
    const SDL_Vertex quad[4] = {{{x0, y0}, top, {0, v}}, {{x1, y0}, top, {1, v}},
                                {{x1, y1}, bottom, {1, v}}, {{x0, y1}, bottom, {0, v}}};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, edges, quad, 4, corners, 6);
}

}  // namespace

void Window::fillStrips() {
    SDL_Renderer* r = renderer();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0) return;
    const FrameFill f = frameFill(w, h);
    if (!f.fills) return;
    int tw = 0;
    if (edges_) SDL_QueryTexture(edges_.get(), nullptr, nullptr, &tw, nullptr);
    if (tw != w) {
        edges_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, 2));
        if (!edges_) return;
        SDL_SetTextureScaleMode(edges_.get(), SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(edges_.get(), SDL_BLENDMODE_NONE);
    }
    // Output pixels for these steps; the logical size comes back for input and the next frame.
    SDL_RenderSetLogicalSize(r, 0, 0);
    const int bandH = std::max(1, f.frame.h / 40);
    band_.resize(static_cast<std::size_t>(w * bandH));
    rows_.assign(static_cast<std::size_t>(w * 2), 0);
    const SDL_Rect bands[2] = {{0, f.frame.y, w, bandH}, {0, f.frame.y + f.frame.h - bandH, w, bandH}};
    bool read = true;
    for (int b = 0; b < 2 && read; ++b) {
        read = SDL_RenderReadPixels(r, &bands[b], SDL_PIXELFORMAT_ARGB8888, band_.data(), w * 4) == 0;
        if (read) edgeColours(band_, w, bandH, &rows_[static_cast<std::size_t>(b * w)]);
    }
    if (read && SDL_UpdateTexture(edges_.get(), nullptr, rows_.data(), w * 4) == 0) {
        SDL_RenderSetClipRect(r, nullptr);
        paintStrip(r, edges_.get(), f.above, 0.25f, true);
        paintStrip(r, edges_.get(), f.below, 0.75f, false);
    }
    SDL_RenderSetLogicalSize(r, static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
}

Window::~Window() {
    edges_.reset();
    renderer_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

FramePlacement framePlacement(int windowW, int windowH, int outputW, int outputH) {
    FramePlacement p;
    if (windowW <= 0 || windowH <= 0 || outputW <= 0 || outputH <= 0) return p;
    p.pixelsPerPointX = static_cast<float>(outputW) / static_cast<float>(windowW);
    p.pixelsPerPointY = static_cast<float>(outputH) / static_cast<float>(windowH);
    // The same sums, in the same types, as SDL's own placement of a logical size.
    const float want = kScreenWidth / kScreenHeight;
    const float real = static_cast<float>(outputW) / static_cast<float>(outputH);
    if (std::fabs(want - real) < 0.0001f) {
        p.scale = static_cast<float>(outputW) / kScreenWidth;
        p.frame = {0, 0, outputW, outputH};
    } else if (want > real) {
        p.scale = static_cast<float>(outputW) / kScreenWidth;
        const int h = static_cast<int>(std::floor(static_cast<double>(kScreenHeight * p.scale)));
        p.frame = {0, (outputH - h) / 2, outputW, h};
    } else {
        p.scale = static_cast<float>(outputH) / kScreenHeight;
        const int w = static_cast<int>(std::floor(static_cast<double>(kScreenWidth * p.scale)));
        p.frame = {(outputW - w) / 2, 0, w, outputH};
    }
    return p;
}

Vec2 FramePlacement::toReference(float windowX, float windowY) const {
    if (scale <= 0) return {0, 0};
    return {(windowX * pixelsPerPointX - static_cast<float>(frame.x)) / scale,
            (windowY * pixelsPerPointY - static_cast<float>(frame.y)) / scale};
}

FramePlacement Window::placement() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window(), &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer(), &ow, &oh) != 0) ow = ww, oh = wh;
    return framePlacement(ww, wh, ow, oh);
}

Vec2 Window::toLogical(float x, float y) const { return placement().toReference(x, y); }

Vec2 Window::fingerToLogical(float nx, float ny) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window(), &ww, &wh);
    return toLogical(nx * static_cast<float>(ww), ny * static_cast<float>(wh));
}

void Window::beginDrawing() {
    SDL_RenderSetLogicalSize(renderer(), static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
}

void Window::endDrawing() { SDL_RenderSetLogicalSize(renderer(), 0, 0); }

void Window::present() {
    fillStrips();
    SDL_RenderPresent(renderer());
    endDrawing();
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
