// `ferrylogic play`: the game in a window. On the desktop the loop below runs the frames; in
// a browser the page's animation callback does, and the page hears of the first picture, the
// cost of each frame and each stored file written (app/web/ferry.js).
#include <SDL.h>

#include <cstdio>

#include "app/window/game_loop.hpp"
#include "app/window/register.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/stored_file.hpp"
#endif
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Sanitizer builds tear everything down, so their leak checks still cover the window's side.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FERRY_FULL_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define FERRY_FULL_TEARDOWN 1
#endif
#endif

namespace fl {

namespace {

#ifdef __EMSCRIPTEN__
void browserFrame(void* loop) {
    double start = emscripten_get_now();
    auto* game = static_cast<GameLoop*>(loop);
    // The page finds out about its storage on its own time (at start, or when a copy fails).
    if (storageLasting() && EM_ASM_INT({ return Module.ferryStorageLost ? 1 : 0; })) {
        setStorageLasting(false);
        game->world().log().write("storage: the browser keeps nothing for this page; progress will not be kept");
    }
    // The page fetches the levels' pictures once the map is up, and says when they are in.
    const bool arriving = EM_ASM_INT({ return Module.ferryMoreContent ? 1 : 0; }) != 0;
    if (arriving != game->contentArriving()) game->setContentArriving(arriving);
    game->frame();
    EM_ASM({ if (Module.ferryFrame) Module.ferryFrame($0); }, emscripten_get_now() - start);
}
#endif

}  // namespace

int runWindow(const PlayOptions& play, AppOptions& options) {
#ifdef __GLIBC__
    // Pictures are decoded into large buffers that live briefly. By default the C library
    // raises its threshold for giving such buffers their own mapping each time one is freed, so
    // later ones come from the heap and their memory stays with the process; a fixed threshold
    // hands each one back when it is freed (about 13 MiB less at the peak of a busy level).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Each thread that allocates (the pictures read ahead, the services) would otherwise get
    // a heap of its own, whose pages stay with the process after the thread is gone; one
    // shared heap is enough for a game whose threads allocate little and briefly.
    mallopt(M_ARENA_MAX, 1);
#endif
    GameLoop::Options loopOptions;
    loopOptions.quitAfter = play.quitAfter;
#ifdef __EMSCRIPTEN__
    loopOptions.mayWait = false;
    loopOptions.onFirstFrame = [](double seconds) {
        EM_ASM({ if (Module.ferryFirstFrame) Module.ferryFirstFrame($0); }, seconds * 1000);
    };
    loopOptions.onWaiting = [](bool waiting, const std::string& words) {
        EM_ASM(
            {
                if (Module.ferryWaiting) Module.ferryWaiting(!!$0, UTF8ToString($1));
            },
            waiting, words.c_str());
    };
    setStoredFileListener([] { EM_ASM({ if (Module.ferryStored) Module.ferryStored(); }); });
#endif
    std::string error;
    auto loop = GameLoop::start(options, loopOptions, error);
    if (!loop) {
        std::fprintf(stderr, "ferrylogic: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The page lives on after main returns; the loop lives as long as the page.
    emscripten_set_main_loop_arg(browserFrame, loop.release(), 0, false);
    return 0;
#else
    while (loop->frame()) {
    }
    loop->finish();
    // The game itself goes, so that everything it stores is written; what the system takes
    // back by itself at exit (the pictures, the renderer, the window and the display's
    // connection) is left to it: the player's quit is over at once. The leak checkers of the
    // test builds see the whole teardown.
    loop->endGame();
#if !defined(FERRY_FULL_TEARDOWN)
    std::fflush(nullptr);
    std::_Exit(0);
#else
    loop.reset();
    SDL_Quit();
    return 0;
#endif
#endif
}

}  // namespace fl
