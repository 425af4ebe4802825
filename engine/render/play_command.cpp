// `ferrylogic play`: the game in a window. The simulation runs in fixed frames taken from real
// time; the picture is redrawn at the display rate while anything moves and only a few times
// a second while nothing does, so an idle screen costs almost nothing.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/commands.hpp"
#include "app/core/play.hpp"
#include "app/core/script.hpp"
#include "engine/audio/sdl_audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/render/scene_state.hpp"

namespace fl {

namespace {

// Half of the 1080x1920 reference screen in each direction.
constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
constexpr double kIdleFrameSeconds = 0.25;  // the river still ripples, slowly
constexpr double kActiveFrameSeconds = 1.0 / 60;
constexpr double kLingerSeconds = 0.3;     // keep the full rate a moment after the last change
constexpr double kBusyLimitSeconds = 3.0;  // a long wait with nothing changing counts as idle

// Owns the window and its renderer, and destroys the renderer first because it draws into the
// window.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// Finger positions are fractions of the window, so they are scaled to window units and then mapped
// to scene coordinates: 0.5 across a window 540 wide is 270 before the renderer's mapping.
Vec2 fingerToLogical(SDL_Window* w, SDL_Renderer* r, float nx, float ny) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(r, static_cast<int>(nx * static_cast<float>(ww)),
                              static_cast<int>(ny * static_cast<float>(wh)), &lx, &ly);
    return {lx, ly};
}

// Runs the game from setup to shutdown and returns the exit status: 2 for wrong arguments, 1 when
// something cannot start, 0 after a normal end. Each pass of the main loop takes input, advances
// the simulation, decides whether the picture must be redrawn and picks the pace of the next pass.
int runWindow(const std::vector<std::string>& args, AppOptions& options) {
    // Negative means no time limit. A limit of 0 ends the game after the first pass of the loop.
    double quitAfter = -1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The option counts only with a value after it; as the last argument it leads to the usage
        // message.
        if (args[i] == "--quit-after" && i + 1 < args.size()) {
            quitAfter = std::atof(args[++i].c_str());
        } else {
            std::fprintf(stderr, "ferrylogic: usage: ferrylogic play [--quit-after SECONDS]\n");
            return 2;
        }
    }

    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are handled as touches, once
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    auto noDisplay = [] {
        std::fprintf(stderr,
                     "ferrylogic: no display found: no X11 or Wayland display to open a window on "
                     "(DISPLAY and "
                     "WAYLAND_DISPLAY are not set or not reachable)\ntry `ferrylogic script FILE` "
                     "to play headless\n");
        return 1;
    };
    const char* asked = std::getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
    // Asking the display libraries first only adds their own noise to the message.
    auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
    if (!asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) return noDisplay();
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(
            stderr,
            "ferrylogic: no display found: %s\ntry `ferrylogic script FILE` to play headless\n",
            SDL_GetError());
        return 1;
    }
    // With no real display SDL falls back to an invisible one; only take it when asked for.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // An invisible driver is accepted only if SDL_VIDEODRIVER names that very driver; otherwise
    // the game would run with nothing to see.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_Quit();
        return noDisplay();
    }
    std::string err;
    if (!initRenderLibraries(err)) {
        std::fprintf(stderr, "ferrylogic: %s\n", err.c_str());
        SDL_Quit();
        return 1;
    }
    auto content = options.contentDir;
    // Only stores the recipe for the audio backend, so it must be in options before GameApp is
    // built from them. The content folder is listed first, and the bundled one is added only when
    // it is a different folder.
    options.makeAudio = [content] {
        std::vector<std::filesystem::path> dirs{content};
        if (auto bundled = defaultContentDir(); bundled != content) dirs.push_back(bundled);
        return makeSdlAudioBackend(dirs);
    };
    int status = 0;
    {
        GameApp app(options);
        if (!app.loadError().empty()) {
            std::fprintf(stderr, "ferrylogic: %s\n", app.loadError().c_str());
            SDL_Quit();
            return 1;
        }
        World& world = app.world();
        Settings& settings = world.settings();
        // The saved size is raised to a usable minimum first and then cut to the free area of the
        // display, so the display has the last word.
        int w = std::max(200, settings.getInt("window_w", kDefaultWidth));
        int h = std::max(300, settings.getInt("window_h", kDefaultHeight));
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            w = std::min(w, usable.w);
            h = std::min(h, usable.h);
        }
        Window win;
        win.window = SDL_CreateWindow("Ferry Logic", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!win.window) {
            std::fprintf(stderr,
                         "ferrylogic: cannot open a window: %s\ntry `ferrylogic script FILE` to "
                         "play headless\n",
                         SDL_GetError());
            SDL_Quit();
            return 1;
        }
        SDL_SetWindowMinimumSize(win.window, 180, 320);
        auto assets = assetDirsFor(world);
        for (auto& dir : assets) {
            std::error_code ec;
            auto icon = dir / "art/map/marker.png";
            if (!std::filesystem::is_regular_file(icon, ec)) continue;
            if (SDL_Surface* s = IMG_Load(icon.c_str())) {
                SDL_SetWindowIcon(win.window, s);
                SDL_FreeSurface(s);
            }
            // The first asset folder that has the icon file settles the matter, even if the
            // picture fails to load; without an icon the game runs on.
            break;
        }
        win.renderer = SDL_CreateRenderer(win.window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (win.renderer) {
            win.vsync = true;
        } else {
            // Where no accelerated renderer with vsync can be had, software drawing is the
            // fallback.
            win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!win.renderer) {
            std::fprintf(stderr, "ferrylogic: cannot draw in the window: %s\n", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(win.renderer, &info) == 0) {
            // Asks what was really granted, since the loop below has to pace itself when vsync is
            // absent.
            win.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            logLine(std::string("window: renderer ") + info.name +
                    (win.vsync ? " with vsync" : ""));
        }
        // The scene is drawn in reference screen units whatever the window size; SDL scales and
        // centres the picture. It also converts mouse button and motion events to these units,
        // which is why they go to the pointer as they are.
        SDL_RenderSetLogicalSize(win.renderer, static_cast<int>(kScreenWidth),
                                 static_cast<int>(kScreenHeight));

        // Declared after win, so it is destroyed first, while the renderer it draws with still
        // exists.
        SceneRenderer scene(win.renderer, assets);
        PointerInput pointer;
        SceneSignature lastDrawn;
        bool haveDrawn = false;

        const Uint64 freq = SDL_GetPerformanceFrequency();
        auto now = [freq] {
            return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq);
        };
        // The value -1 in lastDraw and busySince means "not yet" and "not busy".
        double start = now(), last = start, lastDraw = -1, lastChange = start, busySince = -1,
               fpsStart = start;
        double accumulator = 0;
        int frames = 0;
        bool running = true, fast = true;

        while (running) {
            // Wait for input only when nothing moves; otherwise just take what has arrived.
            double nextDraw = (lastDraw < 0 ? start : lastDraw) +
                              (fast ? kActiveFrameSeconds : kIdleFrameSeconds);
            bool inputSeen = false;
            SDL_Event ev;
            int timeout = static_cast<int>(std::max(0.0, (nextDraw - now()) * 1000));
            // At full rate this only polls, and the pace comes from vsync or the delay after
            // drawing. When idle it sleeps until input or the next slow redraw; the minimum of 1
            // ms keeps an overdue redraw from turning the wait into a plain poll.
            bool got = fast ? SDL_PollEvent(&ev) != 0
                            : SDL_WaitEventTimeout(&ev, std::max(1, timeout)) != 0;
            while (got) {
                switch (ev.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        // Mouse events that SDL makes from touches are skipped, because the finger
                        // events below already deliver the same press.
                        if (ev.button.which != SDL_TOUCH_MOUSEID &&
                            ev.button.button == SDL_BUTTON_LEFT)
                            pointer.press(world, {static_cast<float>(ev.button.x),
                                                  static_cast<float>(ev.button.y)});
                        inputSeen = true;
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (ev.button.which != SDL_TOUCH_MOUSEID &&
                            ev.button.button == SDL_BUTTON_LEFT)
                            pointer.release(world, {static_cast<float>(ev.button.x),
                                                    static_cast<float>(ev.button.y)});
                        inputSeen = true;
                        break;
                    case SDL_MOUSEMOTION:
                        // Motion counts only while the pointer is active, so moving the mouse idly
                        // over the window does not keep the full frame rate going.
                        if (ev.motion.which != SDL_TOUCH_MOUSEID && pointer.active()) {
                            pointer.move(world, {static_cast<float>(ev.motion.x),
                                                 static_cast<float>(ev.motion.y)});
                            inputSeen = true;
                        }
                        break;
                    case SDL_MOUSEWHEEL: {
                        int mx = 0, my = 0;
                        // The wheel position is taken from the current mouse state, which is in
                        // window units and, unlike the button events, still needs converting.
                        SDL_GetMouseState(&mx, &my);
                        float lx = 0, ly = 0;
                        SDL_RenderWindowToLogical(win.renderer, mx, my, &lx, &ly);
                        float notches = ev.wheel.preciseY;
                        // With a flipped direction the sign is turned round, so notches mean the
                        // same on each system.
                        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                        pointer.wheel(world, {lx, ly}, notches);
                        inputSeen = true;
                        break;
                    }
                    case SDL_FINGERDOWN:
                        pointer.press(world, fingerToLogical(win.window, win.renderer, ev.tfinger.x,
                                                             ev.tfinger.y));
                        inputSeen = true;
                        break;
                    case SDL_FINGERMOTION:
                        pointer.move(world, fingerToLogical(win.window, win.renderer, ev.tfinger.x,
                                                            ev.tfinger.y));
                        inputSeen = true;
                        break;
                    case SDL_FINGERUP:
                        pointer.release(world, fingerToLogical(win.window, win.renderer,
                                                               ev.tfinger.x, ev.tfinger.y));
                        inputSeen = true;
                        break;
                    case SDL_KEYDOWN:
                        // The back key of Android devices acts like Escape.
                        if (ev.key.keysym.sym == SDLK_ESCAPE ||
                            ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                            pointer.escape(world);
                            inputSeen = true;
                        } else if (ev.key.keysym.sym == SDLK_F11) {
                            bool full = (SDL_GetWindowFlags(win.window) &
                                         SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                            SDL_SetWindowFullscreen(win.window,
                                                    full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                            inputSeen = true;
                        } else if (ev.key.keysym.sym == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL)) {
                            running = false;
                        }
                        break;
                    case SDL_WINDOWEVENT:
                        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                            Uint32 flags = SDL_GetWindowFlags(win.window);
                            // Only the size of an ordinary window is remembered. Storing a
                            // full-screen or maximised size would make the next start open a
                            // window as large as the display.
                            if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                           SDL_WINDOW_MAXIMIZED))) {
                                settings.setInt("window_w", ev.window.data1);
                                settings.setInt("window_h", ev.window.data2);
                            }
                        }
                        inputSeen = true;  // exposed, resized: draw again
                        break;
                    default:
                        break;
                }
                // Drains the queue without waiting, so all input that has arrived acts before the
                // next simulation step.
                got = SDL_PollEvent(&ev) != 0;
            }

            double t = now();
            accumulator += std::min(t - last, 0.25);  // after a stall, do not race to catch up
            last = t;
            int steps = 0;
            // Runs whole fixed steps and keeps the remainder for the next pass: with a step of
            // 0.02 s, 0.05 s gathered gives two steps and leaves 0.01 s.
            while (accumulator >= world.fixedDelta() && steps < 15) {
                world.step();
                accumulator -= world.fixedDelta();
                ++steps;
            }
            // At the cap of 15 steps the rest of the time is dropped, so a slow machine lags
            // behind instead of piling up ever more steps.
            if (steps == 15) accumulator = 0;

            // Built after the steps, so the signature, the animation test and the drawing all use
            // the same up-to-date layout.
            SceneLayout layout = SceneLayout::build(world);
            SceneSignature sig = signatureOf(world, layout, pointer.held());
            // Input forces a redraw even when the signature is the same, as does the first pass.
            bool changed = !haveDrawn || sig != lastDrawn || inputSeen;
            if (changed) lastChange = t;
            bool busy = world.busy();
            // Marks the start of an unbroken busy stretch. Any pass that is not busy clears it, so
            // the three-second limit starts afresh next time.
            if (busy && busySince < 0) busySince = t;
            if (!busy) busySince = -1;
            // One of these is enough for the full rate: a change, an active pointer, a running
            // animation, a busy stretch still under its limit, or a change less than 0.3 s ago.
            bool moving = changed || pointer.active() || scene.animating(world, layout) ||
                          (busy && t - busySince < kBusyLimitSeconds) ||
                          t - lastChange < kLingerSeconds;
            fast = moving;

            // The 2 ms allowance is there because the wait is cut to whole milliseconds. Waking
            // after 0.249 s still draws, where a strict test against 0.25 would go back to
            // waiting.
            if (changed || moving || lastDraw < 0 || t - lastDraw >= kIdleFrameSeconds - 0.002) {
                DrawInput in;
                in.held = pointer.held();
                scene.draw(world, layout, in);
                SDL_RenderPresent(win.renderer);
                lastDrawn = sig;
                haveDrawn = true;
                // Taken after presenting, which may block for vsync, so the next wait counts from
                // when the frame was finished.
                lastDraw = now();
                ++frames;
                // Without vsync, hold the frame to the display rate ourselves.
                if (!win.vsync && fast) {
                    // The time since the start of the simulation part counts towards the frame:
                    // after 6 ms of work, about 10 of the 16.7 ms are slept.
                    double spent = now() - t;
                    if (spent < kActiveFrameSeconds)
                        SDL_Delay(static_cast<Uint32>((kActiveFrameSeconds - spent) * 1000));
                }
            }
            if (t - fpsStart >= 1.0) {
                logLine("frames per second: " + std::to_string(frames));
                frames = 0;
                // Moves on by whole seconds only and keeps the fraction: after 2.3 s the start
                // advances by 2.
                fpsStart += 1.0 * std::floor(t - fpsStart);
            }
            if (quitAfter >= 0 && t - start >= quitAfter) running = false;
        }
        // Writes the settings, including the window size noted during resizing, once the loop has
        // ended and while the world still exists.
        settings.save();
    }
    SDL_Quit();
    return status;
}

// Where a thing is on the reference screen: lets a window test click what a script names.
void locateCommand(ScriptEnv& env, const std::vector<std::string>& a) {
    if (a.size() != 1) throw ScriptError{"usage: locate NAME"};
    Object& o = env.object(a[0]);
    Vec2 p;
    if (!screenPosition(SceneLayout::build(env.world()), o, p))
        throw ScriptError{a[0] + " is not on the screen"};
    std::printf("locate %s %d %d\n", a[0].c_str(), static_cast<int>(std::lround(p.x)),
                static_cast<int>(std::lround(p.y)));
    // Flushed at once, so a program reading the output through a pipe gets the position without
    // waiting for the buffer to fill.
    std::fflush(stdout);
}

// Runs during static initialisation, before main, and puts runWindow and the locate command in
// place, so no other code has to name them.
const bool registered = [] {
    playHook() = runWindow;
    registerScriptCommand("locate", "locate NAME", locateCommand);
    return true;
}();

}  // namespace
}  // namespace fl
