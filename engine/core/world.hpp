#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace fl {

// What a world owns is declared here only by name: a file that uses one of them (the log, the
// settings, the sounds, the tweens, the content) includes its header, so changing one rebuilds
// only the files that use it.
class AudioBackend;
class DataFolderLock;
class Log;
class Resources;
class Settings;
class TweenSystem;
class WorldLocals;
class BoxCollider2D;
class Routine;
class AnalyticsService;
class ProgressAnalyticsService;
class ServiceDependencies;
class PushMessagingService;

// The outside services a world's game talks to. Any left empty is the local one the game
// ships, over the world's data directory, made when the game first reaches for it.
struct WorldServices {
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<ProgressAnalyticsService> progress;
    std::shared_ptr<ServiceDependencies> dependencies;
    std::shared_ptr<PushMessagingService> push;
};

// Everything a world takes from outside: nothing of it is shared with another world unless
// the caller hands the same object to both.
struct WorldConfig {
    WorldConfig();
    ~WorldConfig();
    WorldConfig(WorldConfig&&) noexcept;
    WorldConfig& operator=(WorldConfig&&) noexcept;

    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    double fixedDelta = 1.0 / 60.0;
    std::unique_ptr<AudioBackend> audio;  // null: a silent, recording backend
    std::shared_ptr<Log> log;             // null: a log of the world's own
    WorldServices services;
    // Settings of the local ad network over its file's ("fill=0,latency=0.5"): the game's own
    // (its --ads), so another game in the process does not inherit them.
    std::string adSettings;
};

// The scene and its frame loop. One frame, in this fixed order:
//   frame-start hooks -> input (taps, clicks) -> pending starts -> updates (scene order) -> delayed calls and
//   routine resumptions that are due (by due time, then scheduling order) -> tweens ->
//   2D overlap starts -> late destroys -> settings flush -> render.
// The time of a frame is its start; a delayed call of d seconds scheduled at time t runs in
// the first frame whose time reaches t + d.
class World {
public:
    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Scene.
    Object& createObject(std::string name, Object* parent = nullptr);
    // Builds a template from content; returns null (and logs the error) when it is faulty.
    Object* instantiate(std::string_view templatePath, Object* parent = nullptr);
    // Same, but throws LoadError with the full message.
    Object* instantiateOrThrow(std::string_view templatePath, Object* parent = nullptr);
    // Destruction happens at the end of the frame; until then the object answers queries.
    void destroy(Object* object);
    std::vector<Object*> topLevel() const;
    // A path "A/B/C" from the top level, or the first active object of that name in scene
    // order; falls back to inactive objects of that name when `activeOnly` is false.
    Object* find(std::string_view nameOrPath, bool activeOnly = true) const;
    template <class T>
    T* findComponent() const {
        T* out = nullptr;
        forEachObject([&](Object& o) {
            if (!out) out = o.getComponent<T>();
        });
        return out;
    }
    void forEachObject(const std::function<void(Object&)>& fn) const;

    // Frames.
    void step();  // one frame of the fixed delta
    void step(double dt);
    void advance(double seconds);  // whole frames of the fixed delta
    double time() const { return time_; }
    double unscaledTime() const { return time_; }
    double deltaTime() const { return dt_; }
    double fixedDelta() const { return fixedDelta_; }
    long frameCount() const { return frame_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }
    // True while something is scheduled to change: tweens, due calls, routines.
    bool busy() const;
    // Runs frames of the fixed delta up to and including the first one in which something is
    // due, at most `maxFrames`; returns how many ran. A frame in which nothing is due (no
    // input, start, destroy, delayed call or routine, no tween finishing, every per-frame
    // component of the active scene resting by its type's declaration) gets only its tween
    // and overlap phases, which is all a full frame would have done in it: the result is the
    // same as step() called as often, only faster.
    long stepUntilDue(long maxFrames);

    // Input of the next frame.
    void queueTap(Object& object);
    void queueInput(std::function<void()> action);

    // Services.
    Settings& settings() { return *settings_; }
    Resources& resources() { return *resources_; }
    TweenSystem& tweens() { return *tweens_; }
    AudioBackend& audio() { return *audio_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // False while another running copy of the game owns the data directory: this game then
    // writes nothing there (see DataFolderLock).
    bool ownsDataDir() const;
    // The debug log of this world's game; shared so service threads can keep writing to it.
    Log& log() { return *log_; }
    const std::shared_ptr<Log>& sharedLog() const { return log_; }
    const WorldServices& services() const { return services_; }
    // The ad network settings of this game (WorldConfig::adSettings and what was changed since).
    const std::string& adSettings() const { return adSettings_; }
    void addAdSettings(const std::string& text) { adSettings_ += (adSettings_.empty() ? "" : ",") + text; }

    // Called at the end of each frame (the window front-end draws here).
    std::function<void()> onRender;
    // Told the message of every template that instantiate() refuses (it is logged as well).
    std::function<void(const std::string&)> onTemplateError;
    // Run at the start of every frame, before input: where events that service threads
    // handed over reach the main thread, between frames. Kept for the world's life.
    void addFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }

    // Holds wake and enable while a template is built and its fields are wired; when the
    // outermost batch ends, the active objects created in it wake and enable in document
    // order, so no component sees a half-built template. A build that throws wakes nothing.
    class Batch {
    public:
        explicit Batch(World& world);
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        World& world_;
        int unwinding_;
    };

    // A delayed call of that name (of any name, when empty) is waiting to run.
    bool hasCall(const Component& owner, std::string_view name) const;
    // A timed routine of the component is running.
    bool hasRoutine(const Component& owner) const;

private:
    friend class Object;
    friend class Component;
    friend WorldLocals& localsOf(const World& world);

    void scheduleCall(Component& owner, double delay, std::function<void()> fn, std::string name,
                      const void* key = nullptr);
    void cancelCalls(Component& owner, std::string_view name);
    void cancelMemberCalls(Component& owner, const void* key);
    bool hasMemberCall(const Component& owner, const void* key) const;
    int startRoutine(Component& owner, Routine r);
    void stopRoutine(Component& owner, int id);
    void stopRoutines(Component& owner);

    Object& sceneRoot() { return *root_; }
    // The lifecycle transitions, one path each; all wait while a batch holds them.
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    void activationChanged(Object& root, bool nowActive);
    // Wake once, then enable and queue the start: how a component comes to run.
    void bringUp(Component& c);
    void bringDown(Component& c);
    void endComponent(Component& c);
    // Calls `fn` on each component the object has now; one destroyed by an earlier call is
    // skipped. Callbacks may add and remove components while this runs.
    template <class F>
    static void forEachComponentOf(Object& o, F&& fn) {
        std::vector<Ref<Component>> comps;
        comps.reserve(o.components_.size());
        for (auto& c : o.components_) comps.emplace_back(c.get());
        for (auto& rc : comps)
            if (Component* c = rc.get()) fn(*c);
    }

    // Top-level objects and everything below them, in scene order.
    template <class F>
    void walkScene(F&& f) const;
    // Active objects in scene order; hidden subtrees (closed popups) are skipped whole, which
    // keeps the per-frame phases cheap in a large scene.
    template <class F>
    void visitActiveObjects(F&& f) const;

    struct Scheduled;
    struct RoutineSlot;
    void runInput();
    void runStarts();
    void runUpdates();
    void runScheduled();
    void runOverlaps();
    // Returns whether an overlap started (its handlers may have changed the scene).
    bool runOverlaps(const std::vector<BoxCollider2D*>& cols);
    double nextFrameTime() const;
    struct QuietScene;
    bool nothingDue(QuietScene& scene);
    void runDestroys();
    void destroyNow(Object& o);
    void resumeRoutine(RoutineSlot& slot);

    std::filesystem::path dataDir_;
    std::shared_ptr<Log> log_;
    WorldServices services_;
    std::string adSettings_;
    double fixedDelta_;
    double time_ = 0, dt_;
    long frame_ = 0;
    int targetFrameRate_ = -1;
    int batching_ = 0;
    std::vector<Ref<Object>> heldBack_;  // created inside a batch, waiting to wake
    long seq_ = 0;
    int nextRoutineId_ = 0;
    std::unique_ptr<DataFolderLock> dataLock_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<Object> root_;
    // The game's statics: not part of what a const world promises.
    std::unique_ptr<WorldLocals> locals_;
    std::vector<std::function<void()>> input_;
    std::vector<std::function<void()>> frameStartHooks_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<std::unique_ptr<Scheduled>> scheduled_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::pair<Ref<Object>, Ref<Object>>> overlaps_;
};

}  // namespace fl
