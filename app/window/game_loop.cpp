#include "app/window/game_loop.hpp"

#include <future>

#include "app/window/text_io.hpp"
#include "engine/audio/sdl_audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/layout.hpp"

namespace fl {

double GameLoop::now() const {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

std::unique_ptr<GameLoop> GameLoop::start(AppOptions app, Options options, std::string& error) {
    std::unique_ptr<GameLoop> loop(new GameLoop());
    loop->options_ = options;
    loop->started_ = loop->now();
    if (!initRenderLibraries(error)) return nullptr;
    auto content = app.contentDir;
    app.makeAudio = [content, self = loop.get()]() -> std::unique_ptr<AudioBackend> {
        std::vector<std::filesystem::path> dirs{content};
        if (auto bundled = defaultContentDir(); bundled != content) dirs.push_back(bundled);
        auto audio = std::make_unique<SdlAudioBackend>(dirs);
        self->audio_ = audio.get();
        return audio;
    };
    // Reaching the display takes longer than loading the game: the game loads on another
    // thread meanwhile, and starts reading the first frame's pictures (which need no renderer)
    // on others. Nothing of the game is touched here until it has loaded.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr auto how = std::launch::deferred;  // no threads: one after the other
#else
    constexpr auto how = std::launch::async;
#endif
    auto loading = std::async(how, [&app, self = loop.get()] {
        self->app_ = std::make_unique<GameApp>(std::move(app));
        if (!self->app_->loadError().empty()) return;
        self->scene_ = std::make_unique<SceneRenderer>(nullptr, assetDirsFor(self->world()));
        self->scene_->readAhead(self->world());
    });
    std::string ignored;  // said again, if so, when the window opens
    const bool videoHeld = Window::startVideo(ignored);
    loading.get();
    if (!loop->app_->loadError().empty()) {
        if (videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        error = loop->app_->loadError();
        return nullptr;
    }
    World& world = loop->world();
    auto assets = assetDirsFor(world);
    loop->window_ = Window::open(world.settings(), assets, error);
    if (videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (!loop->window_) return nullptr;
    loop->scene_->setRenderer(loop->window_->renderer());
    loop->events_ =
        std::make_unique<EventTranslator>(world, loop->pointer_, *loop->window_, world.settings());
    loop->pacer_ = std::make_unique<FramePacer>(loop->now());
    connectTextInput(world);
    return loop;
}

GameLoop::~GameLoop() {
    // Pictures belong to the renderer, the renderer to the window.
    scene_.reset();
    window_.reset();
}

bool GameLoop::frame() {
    // Opening the sound device can take a while (a sound server probed, or none found), and
    // closing it waits for its buffers to drain: it opens in the frame after the first picture.
    if (haveDrawn_ && audio_) audio_->start();
    World& world = this->world();
    FramePacer& pacer = *pacer_;
    bool running = true, input = false;
    SDL_Event ev;
    int wait = options_.mayWait ? pacer.waitMillis(now()) : 0;
    bool got = wait > 0 ? SDL_WaitEventTimeout(&ev, wait) != 0 : SDL_PollEvent(&ev) != 0;
    while (got) {
        if (waiting_ && heldBack(ev)) {
            got = SDL_PollEvent(&ev) != 0;
            continue;
        }
        switch (events_->handle(ev)) {
            case EventTranslator::Outcome::Quit:
                running = false;
                break;
            case EventTranslator::Outcome::Input:
                input = true;
                break;
            case EventTranslator::Outcome::Nothing:
                break;
        }
        got = SDL_PollEvent(&ev) != 0;
    }

    double t = now();
    const int steps = pacer.stepsDue(t, world.fixedDelta());
    // Until the pictures come there is nothing to show, and the time meanwhile is not played.
    if (waiting_ && scene_->textures().arriving()) {
        if (quitting(t)) running = false;
        return running;
    }
    const bool gliding =
        !waiting_ && pointer_.glide(world, EventTranslator::seconds(SDL_GetTicks()));
    if (!waiting_)
        for (int n = steps; n > 0; --n) world.step();

    SceneLayout layout = SceneLayout::build(world);
    SceneSignature sig = signatureOf(world, layout, pointer_.held());
    FramePacer::Activity activity;
    activity.changed = !haveDrawn_ || sig != lastDrawn_ || input;
    activity.pointerActive = pointer_.active();
    activity.animating = gliding || scene_->animating(world, layout);
    activity.busy = world.busy();
    activity.flowing = scene_->lastStats().moving;
    if (pacer.shouldDraw(t, activity)) {
        DrawInput in;
        in.held = pointer_.held();
        // A new screen's pictures and texts are made over a few frames while the old picture
        // stays up; the first picture, and one held too long, is made in one go.
        if (unfinishedSince_ < 0) unfinishedSince_ = t;
        double budget =
            haveDrawn_ && t - unfinishedSince_ < kLongestHoldSeconds ? kMakeBudgetSeconds : 0;
        window_->beginDrawing();
        if (!scene_->draw(world, layout, in, budget)) {
            window_->endDrawing();
            if (scene_->lastStats().waiting && !waiting_) {
                waiting_ = true;
                processLog().write("window: waiting for pictures still on their way");
                if (options_.onWaiting) options_.onWaiting(true, waitingWords());
            }
            return running;
        }
        unfinishedSince_ = -1;
        // After a wait for pictures the screen is shown whatever the scene kept.
        const bool cameBack = waiting_;
        if (waiting_) {
            waiting_ = false;
            processLog().write("window: the pictures came");
            if (options_.onWaiting) options_.onWaiting(false, {});
        }
        // A picture the screen already shows is not sent to the display again; after a
        // window event (uncovered, resized) it is, whatever the scene did.
        if (input || cameBack || !scene_->lastStats().unchanged)
            window_->present();
        else
            window_->endDrawing();
        lastDrawn_ = sig;
        haveDrawn_ = true;
        pacer.drawn(now());
        if (firstFrame_ < 0) {
            firstFrame_ = now() - started_;
            processLog().write("window: first frame after " +
                    std::to_string(static_cast<int>(firstFrame_ * 1000)) + " ms");
            if (options_.onFirstFrame) options_.onFirstFrame(firstFrame_);
        }
        // The last frame before quitting is not held to the frame rate: the quit is at once.
        if (options_.mayWait && !window_->vsync() && running && !quitting(t)) {
            double hold = pacer.holdSeconds(t, now());
            if (hold > 0) SDL_Delay(static_cast<Uint32>(hold * 1000));
        }
    }
    if (int fps = pacer.framesPerSecond(t); fps >= 0)
        processLog().write("frames per second: " + std::to_string(fps));
    if (quitting(t)) running = false;
    return running;
}

void GameLoop::setContentArriving(bool on) {
    scene_->textures().setArriving(on);
}

bool GameLoop::heldBack(const SDL_Event& ev) {
    // A release still goes through, so a press begun before the wait does not stay held.
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

std::string GameLoop::waitingWords() {
    const Localization* words = Localization::current(world());
    auto said = words ? words->translate("ui/loading") : std::nullopt;
    return said ? *said : std::string("Loading…");
}

bool GameLoop::quitting(double t) const {
    return options_.quitAfter >= 0 && pacer_->sinceStart(t) >= options_.quitAfter;
}

void GameLoop::finish() {
    world().settings().save();
}

void GameLoop::endGame() {
    events_.reset();  // it holds on to the world
    audio_ = nullptr;
    app_.reset();
}

}  // namespace fl
