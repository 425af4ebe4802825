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

// What a world owns and what it is made from are declared here only by name: a file that uses
// one of them (the log, the settings, the sounds, the tweens, the content, WorldConfig)
// includes its header, so changing one rebuilds only the files that use it. The world's own
// state lives in world.cpp (World::Impl), so changing how the frame loop keeps its work
// rebuilds that file alone.
class AudioBackend;
class Log;
class Resources;
class Settings;
class TweenSystem;
class WorldLocals;
class Routine;
struct WorldConfig;
struct WorldServices;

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
    double time() const;
    double unscaledTime() const { return time(); }
    double deltaTime() const;
    double fixedDelta() const;
    long frameCount() const;
    void setTargetFrameRate(int fps);
    int targetFrameRate() const;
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
    Settings& settings();
    Resources& resources();
    TweenSystem& tweens();
    AudioBackend& audio();
    const std::filesystem::path& dataDir() const;
    // False while another running copy of the game owns the data directory: this game then
    // writes nothing there (see DataFolderLock).
    bool ownsDataDir() const;
    // The debug log of this world's game; shared so service threads can keep writing to it.
    Log& log();
    const std::shared_ptr<Log>& sharedLog() const;
    const WorldServices& services() const;  // engine/core/world_config.hpp
    // The ad network settings of this game (WorldConfig::adSettings and what was changed since).
    const std::string& adSettings() const;
    void addAdSettings(const std::string& text);

    // Called at the end of each frame (the window front-end draws here).
    std::function<void()> onRender;
    // Told the message of every template that instantiate() refuses (it is logged as well).
    std::function<void(const std::string&)> onTemplateError;
    // Run at the start of every frame, before input: where events that service threads
    // handed over reach the main thread, between frames. Kept for the world's life.
    void addFrameStartHook(std::function<void()> hook);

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

    // What objects and components ask of their world (their lifecycle, delayed calls and
    // routines); the rest of the frame loop is World::Impl's.
    void scheduleCall(Component& owner, double delay, std::function<void()> fn, std::string name,
                      const void* key = nullptr);
    void cancelCalls(Component& owner, std::string_view name);
    void cancelMemberCalls(Component& owner, const void* key);
    bool hasMemberCall(const Component& owner, const void* key) const;
    int startRoutine(Component& owner, Routine r);
    void stopRoutine(Component& owner, int id);
    void stopRoutines(Component& owner);
    Object& sceneRoot();
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    void activationChanged(Object& root, bool nowActive);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fl
