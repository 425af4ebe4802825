// The yardstick for the game's start-up, memory and CPU: a bare SDL2 program that opens the
// game's 540x960 window, makes one renderer, clears and presents frames, and nothing else.
// Which renderer is asked for on the command line, so the bench can measure it on the path
// the game itself took (ferry_measure reads that from the game's log):
//
//   --renderer software   SDL's software renderer with SDL_HINT_FRAMEBUFFER_ACCELERATION off,
//                         the window's pixels shown as they are (the game's path without a
//                         graphics device, or where OpenGL would draw on the processor)
//   --renderer any        (the default) the first accelerated renderer with vsync, which SDL
//                         picks (OpenGL, on the processor's rasterizer where there is no
//                         graphics device), the software one only where none can be made
//
//   ferry_bare_sdl [--renderer R]               present one frame and quit
//   ferry_bare_sdl [--renderer R] --idle S      present once, then wait for events for S seconds
//   ferry_bare_sdl [--renderer R] --present S   clear and present 60 frames a second for S seconds
//
// It prints the renderer it got: "bare: renderer NAME", plus ", framebuffer acceleration off".
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    double idle = 0, present = 0;
    bool software = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--idle") == 0) idle = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--present") == 0) present = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--renderer") == 0) {
            software = std::strcmp(argv[i + 1], "software") == 0;
            if (!software && std::strcmp(argv[i + 1], "any") != 0) {
                std::fprintf(stderr, "bare: --renderer is software or any, not %s\n", argv[i + 1]);
                return 2;
            }
        }
    }
    // Before the window: SDL reads it when the window's surface is first made.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("Ferry Logic", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* r =
        software ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE)
                 : SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r && !software) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::printf("bare: renderer %s%s\n", info.name,
                software ? ", framebuffer acceleration off" : "");
    std::fflush(stdout);
    SDL_RenderSetLogicalSize(r, 1080, 1920);
    auto frame = [r] {
        SDL_SetRenderDrawColor(r, 126, 196, 240, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    };
    frame();
    const Uint64 start = SDL_GetTicks64();
    auto elapsed = [start] { return static_cast<double>(SDL_GetTicks64() - start) / 1000; };
    SDL_Event ev;
    while (idle > 0 && elapsed() < idle) {
        if (SDL_WaitEventTimeout(&ev, 250) && ev.type == SDL_QUIT) break;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) frame();
    }
    while (present > 0 && elapsed() < present) {
        Uint64 t = SDL_GetTicks64();
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) present = 0;
        frame();
        Uint64 spent = SDL_GetTicks64() - t;
        if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
