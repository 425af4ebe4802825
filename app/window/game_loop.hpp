#pragma once
// The game running in a window, one frame per call: input, the simulation's fixed frames and
// the picture. Its state lives on the heap so that a browser, which owns the real loop, can
// call frame() from its animation callback.
#include <functional>
#include <memory>
#include <string>

#include "app/core/game_app.hpp"
#include "app/window/event_translator.hpp"
#include "app/window/frame_pacer.hpp"
#include "app/window/window.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/render/scene_renderer.hpp"
#include "engine/render/scene_state.hpp"

namespace fl {

class SdlAudioBackend;

class GameLoop {
public:
    struct Options {
        double quitAfter = -1;  // seconds; negative: until the player closes the window
        bool mayWait = true;    // sleep for input when idle (never in a browser)
        // Told, once, how many seconds passed from start() to the first picture shown.
        std::function<void(double)> onFirstFrame;
        // Told when the screen starts waiting for pictures still on their way (with the words
        // to show meanwhile, in the player's language) and when it stops.
        std::function<void(bool waiting, const std::string& words)> onWaiting;
    };
    // Null, with a message for the player in `error`, when the game cannot start.
    static std::unique_ptr<GameLoop> start(AppOptions app, Options options, std::string& error);
    ~GameLoop();

    // One pass of the loop; false once the game should end.
    bool frame();
    // Keeps the player's settings; called once when the loop ends.
    void finish();
    // Ends the game (its world and what it stores) and leaves the window, the renderer and
    // the pictures as they are, for a quit that lets the system take them back.
    void endGame();

    // Some pictures are still on their way (a browser fetches the levels' pictures after the
    // map is up). A screen that needs one of them waits for it: the game holds still, takes
    // no touches and shows the last picture until it has come, so nothing is ever drawn with
    // a hole in it.
    void setContentArriving(bool on);
    bool contentArriving() const { return scene_->textures().arriving(); }
    bool waitingForContent() const { return waiting_; }

    World& world() { return app_->world(); }
    // Seconds from the start to the first picture on the screen; negative before it.
    double firstFrameSeconds() const { return firstFrame_; }

private:
    GameLoop() = default;
    double now() const;
    // The time given by --quit-after has come.
    bool quitting(double t) const;
    // Input the game does not take while it waits for pictures.
    static bool heldBack(const SDL_Event& ev);
    std::string waitingWords();

    Options options_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<EventTranslator> events_;
    std::unique_ptr<FramePacer> pacer_;
    PointerInput pointer_;
    SceneSignature lastDrawn_;
    bool haveDrawn_ = false;
    static constexpr double kMakeBudgetSeconds = 0.008;
    static constexpr double kLongestHoldSeconds = 0.5;
    double unfinishedSince_ = -1;
    bool waiting_ = false;
    double started_ = 0, firstFrame_ = -1;
    // The world's sound output, whose device opens once a picture is up.
    SdlAudioBackend* audio_ = nullptr;
};

}  // namespace fl
