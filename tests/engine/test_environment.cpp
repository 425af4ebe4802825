// Tests never open a window or a sound device of the machine they run on.
#include <cstdlib>

namespace {
const int headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}();
}  // namespace
