#pragma once
// SDL's events in the player's terms: mouse and finger presses, moves and releases become
// pointer input on the reference screen, Escape and the phone's back key close a popup, F11
// switches full screen.
#include <SDL.h>

#include <optional>

namespace fl {

class PointerInput;
class Settings;
class Window;
class World;

class EventTranslator {
public:
    EventTranslator(World& world, PointerInput& pointer, Window& window, Settings& settings)
        : world_(world), pointer_(pointer), window_(window), settings_(settings) {}

    enum class Outcome {
        Nothing,  // nothing the picture shows changed
        Input,    // something to draw again
        Quit,
    };
    Outcome handle(const SDL_Event& ev);
    // SDL's event times (milliseconds of SDL_GetTicks) in seconds.
    static double seconds(Uint32 ticks);

private:
    std::optional<SDL_FingerID> finger_;  // the finger that pressed, while it is down
    World& world_;
    PointerInput& pointer_;
    Window& window_;
    Settings& settings_;
};

}  // namespace fl
