/*
 * Runs a scene as a tree of objects under one unseen root, advanced a frame at a time. World's
 * methods mostly pass straight to Impl, where step() drives the phases in a fixed order and
 * stepUntilDue() takes a shorter path through frames with nothing due. Work reaches a frame
 * through queues: input, starts, delayed calls, routines and destroys are recorded first and run
 * in their own phase. The queues refer to objects and components through Ref, which is tested
 * before use because a callback may have ended its target. A component wakes, enables, starts,
 * updates, disables and is destroyed through the transitions gathered here.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/audio/audio.hpp"
#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tree.hpp"
#include "engine/core/world_config.hpp"
#include "engine/data/needs.hpp"
#include "engine/data/resources.hpp"
#include "engine/data/typeinfo.hpp"
#include "engine/store/data_lock.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/tween_system.hpp"

namespace fl {

namespace {
// Slack for comparing a due time with a frame's time: when rounding leaves the due time a hair
// above the frame's, the work still runs in that frame and not one later.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// The world's state and the parts of its frame loop that only it calls: kept here so that a
// change to either rebuilds this file alone.
struct World::Impl {
    explicit Impl(World& w, WorldConfig& config);

    // The scene.
    Object& createObject(std::string name, Object* parent);
    Object* instantiate(std::string_view path, Object* parent);
    void destroy(Object* object);
    Object* find(std::string_view nameOrPath, bool activeOnly) const;

    // The lifecycle transitions, one path each; all wait while a batch holds them.
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    void activationChanged(Object& root, bool nowActive);
    // Wake once, then enable and queue the start: how a component comes to run.
    void bringUp(Component& c);
    void bringDown(Component& c);
    void endComponent(Component& c);
    void endBatch(int unwinding);
    // Calls `fn` on each component the object has now; one destroyed by an earlier call is
    // skipped. Callbacks may add and remove components while this runs.
    template <class F>
    static void forEachComponentOf(Object& o, F&& fn) {
        // The copy keeps the walk valid when a callback grows or shrinks components_. A component
        // added meanwhile is not part of this pass.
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

    // Frames.
    void step(double dt);
    long stepUntilDue(long maxFrames);
    void queueTap(Object& object);
    bool busy() const;

    // Delayed calls and routines.
    void scheduleCall(Component& owner, double delay, std::function<void()> fn, std::string name,
                      const void* key);
    void cancelCalls(Component& owner, std::string_view name);
    void cancelMemberCalls(Component& owner, const void* key);
    bool hasMemberCall(const Component& owner, const void* key) const;
    bool hasCall(const Component& owner, std::string_view name) const;
    bool hasRoutine(const Component& owner) const;
    int startRoutine(Component& owner, Routine r);
    void stopRoutine(Component& owner, int id);
    void stopRoutines(Component& owner);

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

    World& world;
    std::filesystem::path dataDir_;
    std::shared_ptr<Log> log_;
    WorldServices services_;
    std::string adSettings_;
    // Must be positive: advance() divides by it and the frame grid is built from multiples of it.
    double fixedDelta_;
    double time_ = 0, dt_;
    long frame_ = 0;
    int targetFrameRate_ = -1;
    // Nesting depth of open batches; wake and enable are held while it is above zero.
    int batching_ = 0;
    std::vector<Ref<Object>> heldBack_;  // created inside a batch, waiting to wake
    // One counter for delayed calls and routine resumptions together, so that two entries with the
    // same due time run in the order they were stamped, whichever kind they are.
    long seq_ = 0;
    int nextRoutineId_ = 0;
    // Declared before settings_, so it is destroyed after it and the folder lock outlives the
    // object that writes there.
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
    // May hold a component twice, when it is disabled and enabled again before its start;
    // runStarts() skips the second entry by its started_ flag.
    std::vector<Ref<Component>> pendingStarts_;
    // Held by pointer so that entries stay put when a callback schedules more and the vector
    // grows: runScheduled() keeps raw pointers to them while it runs. The same goes for routines_.
    std::vector<std::unique_ptr<Scheduled>> scheduled_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::vector<Ref<Object>> destroyQueue_;
    // The pairs that overlapped at the last comparison; a pair found here again is a continuing
    // overlap, not a new start.
    std::vector<std::pair<Ref<Object>, Ref<Object>>> overlaps_;
};

// A delayed call. `due` is absolute world time, and `cancelled` marks both a call that was called
// off and one that has begun to run; the entry itself is erased later, in bulk.
struct World::Impl::Scheduled {
    double due;
    long seq;
    Ref<Component> owner;
    std::function<void()> fn;
    std::string name;
    const void* key = nullptr;  // a member-function call's identity (Component::callLater)
    bool cancelled = false;
};

// A suspended routine. `wait` tells which limit counts: `due` for a wait in seconds, `dueFrame`
// for a wait of one frame. Once set, `stopped` is not cleared again, so a routine that is stopped
// while it runs stays stopped.
struct World::Impl::RoutineSlot {
    int id;
    Ref<Component> owner;
    Routine routine;
    Routine::Wait wait = Routine::Wait::None;
    double due = 0;
    long dueFrame = 0;
    long seq = 0;
    bool stopped = false;
};

// Walks by index and reads the size anew each turn, so top-level objects appended during the walk
// are reached too. The root itself is not handed to `f`.
template <class F>
void World::Impl::walkScene(F&& f) const {
    for (std::size_t i = 0; i < root_->children_.size(); ++i) walkTree(*root_->children_[i], f);
}

// Testing each object's own flag is enough to know it is active in the hierarchy, because the walk
// comes from the top and returning false cuts off everything below an inactive object. Objects
// waiting for destruction are left out in the same way, so they get no updates or overlaps.
template <class F>
void World::Impl::visitActiveObjects(F&& f) const {
    walkScene([&](Object& o) {
        if (!o.active_ || o.pendingDestroy_) return false;
        f(o);
        return true;
    });
}

WorldConfig::WorldConfig() = default;
WorldConfig::~WorldConfig() = default;
WorldConfig::WorldConfig(WorldConfig&&) noexcept = default;
WorldConfig& WorldConfig::operator=(WorldConfig&&) noexcept = default;

// Hands out a mutable reference from a const world: constness of the world does not pass through
// the pointers to Impl and to the locals.
WorldLocals& localsOf(const World& world) {
    return *world.impl_->locals_;
}

// Runs while World::impl_ is still being initialised, so nothing called from here may go back
// through the world to its Impl. It moves the log, services and audio out of `config`, which is
// World's own by-value parameter.
World::Impl::Impl(World& w, WorldConfig& config)
    : world(w),
      dataDir_(config.dataDir),
      log_(config.log ? std::move(config.log) : std::make_shared<Log>()),
      services_(std::move(config.services)),
      adSettings_(std::move(config.adSettings)),
      fixedDelta_(config.fixedDelta),
      dt_(config.fixedDelta),
      tweens_(std::make_unique<TweenSystem>()),
      locals_(std::make_unique<WorldLocals>()) {
    // Taken before the settings are made, as they must be told whether this copy owns the folder.
    // Without ownership the game still runs.
    dataLock_ = std::make_unique<DataFolderLock>(dataDir_);
    if (!dataLock_->owned())
        log_->write("data folder " + dataDir_.string() +
                    " is in use by another running copy of the game; no progress or setting is saved from this one");
    settings_ = std::make_unique<Settings>(dataDir_ / "settings.json", dataLock_->owned());
    resources_ = std::make_unique<Resources>(config.contentDir);
    audio_ = config.audio ? std::move(config.audio) : std::make_unique<RecordingAudioBackend>();
    // Made directly, since createObject() needs a root to attach to.
    root_ = std::make_unique<Object>(world, "<scene>");
    tweens_->setCurrentFrame(frame_, dt_);
}

World::World(WorldConfig config) : impl_(std::make_unique<Impl>(*this, config)) {}

World::~World() {
    // Tear the scene down as a destroy of everything, so components unsubscribe properly.
    Impl& m = *impl_;
    // topLevel() returns its own vector, so destroyNow() can take objects out of the root's list
    // during this loop.
    for (Object* o : topLevel()) m.destroyNow(*o);
    m.root_.reset();
    m.tweens_->clear();
    m.scheduled_.clear();
    m.routines_.clear();
    // Saved after the scene is gone, so values written by onDisable or onDestroy are included. The
    // locals go last, which keeps them reachable from those callbacks.
    m.settings_->save();
    m.locals_->clear();
}

// The parent owns the new object, and a null parent means the scene root. Children are appended,
// so siblings stand in scene order by creation. Within a batch the object is also noted in
// heldBack_, to be woken when the batch ends.
Object& World::Impl::createObject(std::string name, Object* parent) {
    Object* p = parent ? parent : root_.get();
    auto obj = std::make_unique<Object>(world, std::move(name));
    obj->parent_ = p;
    Object* raw = obj.get();
    p->children_.push_back(std::move(obj));
    if (batching_ > 0) heldBack_.emplace_back(raw);
    return *raw;
}

Object* World::Impl::instantiate(std::string_view path, Object* parent) {
    try {
        // Only LoadError is turned into a null result; other exceptions pass through to the
        // caller.
        return world.instantiateOrThrow(path, parent);
    } catch (const LoadError& e) {
        log_->write(std::string("template error: ") + e.what());
        if (world.onTemplateError) world.onTemplateError(e.what());
        return nullptr;
    }
}

Object* World::instantiateOrThrow(std::string_view path, Object* parent) {
    return impl_->resources_->instantiate(*this, path, parent);
}

// Marks the whole subtree at once but queues only its top. A null object, or one already marked
// through an ancestor, is ignored, so destroying a parent and then its child queues one entry. The
// callbacks and the removal happen in runDestroys().
void World::Impl::destroy(Object* object) {
    if (!object || object->pendingDestroy_) return;
    walkTree(*object, [](Object& o) { o.pendingDestroy_ = true; });
    destroyQueue_.emplace_back(object);
}

std::vector<Object*> World::topLevel() const {
    return impl_->root_->children();
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
    impl_->walkScene(fn);
}

// A slash makes the text a path from the root; otherwise the whole scene is searched by name. An
// active match wins over an inactive one that stands earlier: with a hidden "Popup" first and a
// visible "Popup" later, the visible one is returned. The hidden one is the answer only if no
// active one exists and `activeOnly` is false.
Object* World::Impl::find(std::string_view nameOrPath, bool activeOnly) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        Object* o = root_->find(nameOrPath);
        if (o && (!activeOnly || o->activeInHierarchy())) return o;
        return nullptr;
    }
    Object* found = nullptr;
    Object* inactive = nullptr;
    world.forEachObject([&](Object& o) {
        if (found || o.name() != nameOrPath) return;
        if (o.activeInHierarchy())
            found = &o;
        else if (!inactive)
            inactive = &o;
    });
    if (found) return found;
    return activeOnly ? nullptr : inactive;
}

// ---- lifecycle -----------------------------------------------------------------------------

World::Batch::Batch(World& world) : world_(world), unwinding_(std::uncaught_exceptions()) {
    ++world_.impl_->batching_;
}

// May throw, because the wake and enable callbacks run from here.
World::Batch::~Batch() noexcept(false) {
    Impl& m = *world_.impl_;
    // Only the outermost batch goes on: with two open, closing the inner one takes the depth from
    // 2 to 1 and leaves its objects held.
    if (--m.batching_ > 0) return;
    // Emptied before any callback runs: an awake() may open a batch of its own, which fills
    // heldBack_ afresh and ends on its own.
    auto held = std::move(m.heldBack_);
    m.heldBack_.clear();
    if (std::uncaught_exceptions() > unwinding_) return;
    // Creation order is document order; each object is asked again, as wake and enable of
    // earlier ones may hide or destroy later ones.
    for (auto& ro : held) {
        Object* o = ro.get();
        if (!o || !o->activeInHierarchy()) continue;
        Impl::forEachComponentOf(*o, [&](Component& c) {
            if (o->activeInHierarchy()) m.bringUp(c);
        });
    }
}

// Callers check that the object is active. Waking does not ask for enabled_, so a disabled
// component on an active object still gets awake(). Each flag is set before its callback, so a
// callback that leads back here does not run it a second time.
void World::Impl::bringUp(Component& c) {
    if (c.destroyed_) return;
    Ref<Component> alive(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        if (!alive) return;
    }
    // Asked again after awake(), which may have disabled the component, hidden its object or
    // destroyed it.
    if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && c.object().activeInHierarchy()) {
        c.enableCalled_ = true;
        c.onEnable();
        // started_ outlives a disable, so a component that has started once is not queued again
        // when it is re-enabled.
        if (alive && !c.started_) pendingStarts_.emplace_back(&c);
    }
}

// Acts only when onEnable was called before, which keeps the two callbacks in pairs however often
// a disable is asked for.
void World::Impl::bringDown(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.onDisable();
}

// A component that never woke gets no onDestroy. The flag is set first, so bringUp() refuses the
// component from here on.
void World::Impl::endComponent(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    if (c.awoken_) c.onDestroy();
}

void World::Impl::componentAttached(Component& c) {
    if (batching_ > 0) return;            // a template being built: its loader finds the managers
    // Must come before bringUp(), so that awake() already finds the managers bound.
    if (c.type()) needs::bind(world, c);  // added by code: its managers from the scene as it is
    if (c.object().activeInHierarchy()) bringUp(c);
}

// During a batch, or on an inactive object, the changed flag alone is enough: bringUp() reads it
// when the batch ends or the object is shown. Disabling a component here does not stop its
// routines; deactivating its object does.
void World::Impl::componentEnabledChanged(Component& c) {
    if (batching_ > 0 || c.destroyed_ || !c.object().activeInHierarchy()) return;
    if (c.enabled_)
        bringUp(c);
    else
        bringDown(c);
}

// Brings up or down the components whose effective state follows `top`. During a batch nothing is
// done, as its end looks at the activity as it then stands.
void World::Impl::activationChanged(Object& top, bool nowActive) {
    if (batching_ > 0) return;
    // Collect first: callbacks may change the hierarchy while we walk it.
    std::vector<Ref<Object>> objs;
    walkTree(top, [&](Object& o) {
        // A descendant switched off by itself was inactive before and stays so, with all below it.
        // The top is exempt because its own flag is the one that changed.
        if (&o != &top && !o.active_) return false;
        objs.emplace_back(&o);
        return true;
    });
    for (auto& ro : objs) {
        Object* o = ro.get();
        if (!o) continue;
        forEachComponentOf(*o, [&](Component& c) {
            if (nowActive) {
                // Tested for each component: an earlier callback may have hidden the object again,
                // or `top` may sit under an inactive parent.
                if (o->activeInHierarchy()) bringUp(c);
                return;
            }
            if (c.destroyed_) return;
            Ref<Component> alive(&c);
            bringDown(c);
            // Hiding an object ends its routines for good, while its delayed calls stay scheduled
            // and run when due.
            if (alive) stopRoutines(c);
        });
    }
}

// ---- frames --------------------------------------------------------------------------------

void World::step() {
    impl_->step(impl_->fixedDelta_);
}

// Rounds to the nearest whole number of frames: with a delta of 0.1, 0.24 seconds runs 2 frames
// and 0.04 runs none.
void World::advance(double seconds) {
    long frames = std::lround(seconds / impl_->fixedDelta_);
    for (long i = 0; i < frames; ++i) step();
}

// While the clock lies on the grid of fixed frames, the next time is a product and not a sum, so
// rounding errors do not pile up. With a delta of 0.02, frame 3 at 0.06 gives 4 * 0.02; after one
// step of 0.5 the clock is off the grid and 0.5 + 0.02 follows. step() uses the same rule, and the
// two must stay alike for stepUntilDue() to keep the same clock.
double World::Impl::nextFrameTime() const {
    return std::abs(time_ - frame_ * fixedDelta_) < 1e-6 ? (frame_ + 1) * fixedDelta_ : time_ + fixedDelta_;
}

void World::Impl::step(double dt) {
    ++frame_;
    dt_ = dt;
    // frame_ has already been raised, so the old time is compared with frame_ - 1.
    time_ = (dt == fixedDelta_ && std::abs(time_ - (frame_ - 1) * fixedDelta_) < 1e-6)
                ? frame_ * fixedDelta_
                : time_ + dt;
    tweens_->setCurrentFrame(frame_, dt_);
    for (std::size_t i = 0; i < frameStartHooks_.size(); ++i) frameStartHooks_[i]();
    runInput();
    // Before the updates, so a component that starts in this frame also gets its first update in
    // it.
    runStarts();
    runUpdates();
    runScheduled();
    tweens_->step(dt_, frame_);
    // After the tweens, so overlaps are judged by the positions this frame ends with; before the
    // destroys, so handlers still find both objects.
    runOverlaps();
    runDestroys();
    settings_->saveWhenDue(time_);
    if (world.onRender) world.onRender();
}

// The conditions are checked when the tap is delivered, not when it is queued: by then the object
// may be gone, hidden or marked for destruction, and the tap is dropped.
void World::Impl::queueTap(Object& object) {
    Ref<Object> target(&object);
    input_.push_back([target] {
        Object* o = target.get();
        if (!o || o->pendingDestroy_ || !o->activeInHierarchy()) return;
        forEachComponentOf(*o, [](Component& c) {
            if (c.isActiveAndEnabled()) c.onTap();
        });
    });
}

void World::queueInput(std::function<void()> action) {
    impl_->input_.push_back(std::move(action));
}

void World::Impl::runInput() {
    // The list is taken over first, so input queued by a handler waits for the next frame and
    // cannot prolong this loop.
    auto input = std::move(input_);
    input_.clear();
    for (auto& fn : input) fn();
}

// Works on a list taken over at the start: a component enabled by one of these start() calls is
// started in the next frame. An entry skipped for being disabled is dropped, and bringUp() queues
// it anew.
void World::Impl::runStarts() {
    auto pending = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& rc : pending) {
        Component* c = rc.get();
        if (!c || c->started_ || c->destroyed_ || c->object().pendingDestroy_) continue;
        if (!c->isActiveAndEnabled()) continue;  // starts when it is next enabled
        c->started_ = true;
        c->start();
    }
}

// Gathers first and calls afterwards, since an update may change the tree. A component without
// type information counts as having an update.
void World::Impl::runUpdates() {
    std::vector<Ref<Component>> comps;
    // Only those with per-frame work: the others' update does nothing.
    auto collect = [&](Object& o) {
        for (auto& c : o.components_)
            if (c->started_ && c->enabled_ && (!c->type_ || c->type_->updates)) comps.emplace_back(c.get());
    };
    visitActiveObjects(collect);
    for (auto& rc : comps) {
        Component* c = rc.get();
        // Checked again because an earlier update may have disabled, hidden or marked this one.
        if (c && c->isActiveAndEnabled() && !c->object().pendingDestroy_) c->update();
    }
}

void World::Impl::scheduleCall(Component& owner, double delay, std::function<void()> fn,
                               std::string name, const void* key) {
    auto s = std::make_unique<Scheduled>();
    // A negative delay counts as zero. A zero delay set during input, starts or updates runs later
    // in the same frame; set from within runScheduled(), it runs in the next.
    s->due = time_ + std::max(0.0, delay);
    s->seq = ++seq_;
    s->owner = Ref<Component>(&owner);
    s->fn = std::move(fn);
    s->name = std::move(name);
    s->key = key;
    scheduled_.push_back(std::move(s));
}

void World::Impl::cancelMemberCalls(Component& owner, const void* key) {
    // Only marks the calls: runScheduled() may be going through its list right now, and it skips
    // marked entries before erasing them at its end.
    for (auto& s : scheduled_)
        if (s->owner.get() == &owner && s->key == key) s->cancelled = true;
}

bool World::Impl::hasMemberCall(const Component& owner, const void* key) const {
    // A call that is running already carries the cancelled mark, so asked from within itself it no
    // longer counts as waiting.
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner.get() == &owner && s->key == key) return true;
    return false;
}

void World::Impl::cancelCalls(Component& owner, std::string_view name) {
    // An empty name matches every call of the owner, including those made with a key.
    for (auto& s : scheduled_)
        if (s->owner.get() == &owner && (name.empty() || s->name == name)) s->cancelled = true;
}

bool World::Impl::hasCall(const Component& owner, std::string_view name) const {
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner.get() == &owner && (name.empty() || s->name == name))
            return true;
    return false;
}

bool World::Impl::hasRoutine(const Component& owner) const {
    for (auto& r : routines_)
        if (!r->stopped && r->owner.get() == &owner) return true;
    return false;
}

// The routine may finish within its first part; the id returned is then one that no longer names
// anything running, and stopping it does nothing.
int World::Impl::startRoutine(Component& owner, Routine r) {
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = ++nextRoutineId_;
    slot->owner = Ref<Component>(&owner);
    slot->routine = std::move(r);
    RoutineSlot* raw = slot.get();
    routines_.push_back(std::move(slot));
    int id = raw->id;
    resumeRoutine(*raw);  // the first part runs at once
    return id;
}

// Runs the routine to its next wait and records when to go on. The fresh sequence number places it
// behind work scheduled earlier for the same moment. A one-frame wait is due at frame_ + 1,
// whichever phase the routine was resumed in.
void World::Impl::resumeRoutine(RoutineSlot& slot) {
    double secs = 0;
    auto wait = slot.routine.resume(&secs);
    slot.wait = wait;
    slot.seq = ++seq_;
    if (wait == Routine::Wait::None)
        slot.stopped = true;
    else if (wait == Routine::Wait::Seconds)
        slot.due = time_ + std::max(0.0, secs);
    else
        slot.dueFrame = frame_ + 1;
}

void World::Impl::stopRoutine(Component& owner, int id) {
    // Both must match, so a component cannot stop a routine that belongs to another by its id.
    for (auto& s : routines_)
        if (s->id == id && s->owner.get() == &owner) s->stopped = true;
}

void World::Impl::stopRoutines(Component& owner) {
    for (auto& s : routines_)
        if (s->owner.get() == &owner) s->stopped = true;
}

void World::Impl::runScheduled() {
    // Everything due at this frame's time, in (due, seq) order; work scheduled while this
    // runs waits for a later frame.
    long horizon = seq_;
    struct Item {
        double due;
        long seq;
        Scheduled* call;
        RoutineSlot* routine;
    };
    // Filled before any callback runs, which fixes this frame's work. The callbacks must not step
    // the world themselves: that would erase entries these pointers refer to.
    std::vector<Item> items;
    for (auto& s : scheduled_)
        if (!s->cancelled && s->seq <= horizon && s->due <= time_ + kTimeEpsilon)
            items.push_back({s->due, s->seq, s.get(), nullptr});
    for (auto& r : routines_) {
        if (r->stopped || r->seq > horizon) continue;
        if (r->wait == Routine::Wait::Seconds && r->due <= time_ + kTimeEpsilon)
            items.push_back({r->due, r->seq, nullptr, r.get()});
        else if (r->wait == Routine::Wait::Frame && r->dueFrame <= frame_)
            items.push_back({time_ - 1.0, r->seq, nullptr, r.get()});
    }
    // Sequence numbers are unique, so the order is fully determined although std::sort is not
    // stable.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    std::vector<std::unique_ptr<Scheduled>> keep;
    for (auto& it : items) {
        if (it.call) {
            Scheduled& s = *it.call;
            // An earlier item of this same frame may have cancelled it.
            if (s.cancelled) continue;
            s.cancelled = true;  // runs once
            Component* c = s.owner.get();
            if (!c || c->object().pendingDestroy_) continue;
            s.fn();
        } else {
            RoutineSlot& r = *it.routine;
            if (r.stopped) continue;
            Component* c = r.owner.get();
            // Stricter than for calls: a routine whose object is inactive ends here, while a
            // delayed call still runs.
            if (!c || c->object().pendingDestroy_ || !c->object().activeInHierarchy()) {
                r.stopped = true;
                continue;
            }
            resumeRoutine(r);
        }
    }
    // Erased only now, when no item points at the entries any more.
    std::erase_if(scheduled_, [](auto& s) { return s->cancelled || !s->owner; });
    std::erase_if(routines_, [](auto& r) { return r->stopped || !r->owner; });
}

void World::Impl::runOverlaps() {
    std::vector<BoxCollider2D*> cols;
    visitActiveObjects([&](Object& o) {
        if (auto* c = o.collider_; c && c->enabled()) cols.push_back(c);
    });
    runOverlaps(cols);
}

// Compares every pair of boxes and reports those that were not overlapping last time. Both objects
// are told, first `a` of `b` and then `b` of `a`. A pair that parts drops out of overlaps_, so
// meeting again counts as a new start.
bool World::Impl::runOverlaps(const std::vector<BoxCollider2D*>& cols) {
    // Each box once: nothing moves while the pairs are compared.
    struct Box {
        Vec3 centre;
        Vec2 half;
    };
    std::vector<Box> boxes(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) cols[i]->bounds(boxes[i].centre, boxes[i].half);
    auto overlapping = [&](std::size_t i, std::size_t j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        // Strictly less, so boxes that merely touch do not overlap: half widths 1 and 2 with
        // centres 3 apart give 3 < 3, which is false. Depth is ignored.
        return std::abs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
               std::abs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
    };
    std::vector<std::pair<Ref<Object>, Ref<Object>>> now;
    std::vector<std::pair<Object*, Object*>> started;
    for (std::size_t i = 0; i < cols.size(); ++i)
        for (std::size_t j = i + 1; j < cols.size(); ++j) {
            if (!overlapping(i, j)) continue;
            Object* a = &cols[i]->object();
            Object* b = &cols[j]->object();
            now.emplace_back(a, b);
            // Looked up in both orders, as a change in scene order may swap which of the two comes
            // first.
            bool was = std::any_of(overlaps_.begin(), overlaps_.end(), [&](auto& p) {
                return (p.first.get() == a && p.second.get() == b) ||
                       (p.first.get() == b && p.second.get() == a);
            });
            if (!was) started.emplace_back(a, b);
        }
    overlaps_ = std::move(now);
    const bool any = !started.empty();
    for (auto& [a, b] : started) {
        Ref<Object> ra(a), rb(b);
        for (auto pair : {std::pair{ra, rb}, std::pair{rb, ra}}) {
            // Named copies: the browser's compiler cannot capture structured bindings.
            Ref<Object> self = pair.first, other = pair.second;
            if (!self || !other) continue;
            forEachComponentOf(*self, [&](Component& c) {
                if (c.isActiveAndEnabled() && other) c.onCollisionEnter2D(*other);
            });
        }
    }
    return any;
}

// What a quiet frame needs of the active scene; the scene cannot change while frames pass
// quietly, so it is gathered once per stepUntilDue and again after anything ran.
struct World::Impl::QuietScene {
    bool gathered = false;
    bool restless = false;                  // a per-frame component that cannot tell if it rests
    bool collisionHandlers = false;         // someone reacts to overlap starts
    bool overlapsStale = false;             // frames passed without updating the overlap pairs
    std::vector<const Component*> resting;  // per-frame components that can
    std::vector<BoxCollider2D*> colliders;
};

// Asks about the coming frame, not the current one, with the same time rule and epsilon as the
// real phases, so a call is judged due here exactly when runScheduled() would run it. The cheap
// queue checks come first; the scene is walked only when they all pass.
bool World::Impl::nothingDue(QuietScene& scene) {
    if (!input_.empty() || !pendingStarts_.empty() || !destroyQueue_.empty()) return false;
    const double t = nextFrameTime();
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner && s->due <= t + kTimeEpsilon) return false;
    for (auto& r : routines_) {
        if (r->stopped || !r->owner) continue;
        if (r->wait == Routine::Wait::Frame) return false;
        if (r->wait == Routine::Wait::Seconds && r->due <= t + kTimeEpsilon) return false;
    }
    // A tween that ends within the frame calls for a full step; one that merely moves does not.
    if (tweens_->finishesWithin(fixedDelta_)) return false;
    if (!scene.gathered) {
        scene = {};
        scene.gathered = true;
        visitActiveObjects([&](Object& o) {
            for (auto& c : o.components_) {
                // Counted before the started and enabled test, because collision callbacks do not
                // wait for start(). Missing type information is taken as the demanding case, here
                // and below.
                if (!c->type_ || c->type_->handlesCollisions) scene.collisionHandlers = true;
                if (!c->started_ || !c->enabled_) continue;
                const TypeInfo* t = c->type_;
                if (!t || (t->updates && !t->resting)) scene.restless = true;
                else if (t->updates) scene.resting.push_back(c.get());
            }
            if (auto* c = o.collider_; c && c->enabled()) scene.colliders.push_back(c);
        });
    }
    if (scene.restless) return false;
    // Asked anew for each frame, since a component may stop resting without the gathered lists
    // changing.
    for (const Component* c : scene.resting)
        if (!c->type_->resting(*c)) return false;
    return true;
}

// Takes quiet frames until one has work or the limit is reached, and that last one is a full step.
// With a limit of 100 and a call due in the 30th frame, 29 pass quietly, one runs in full and 30
// is returned. A limit of zero or less runs nothing.
long World::Impl::stepUntilDue(long maxFrames) {
    QuietScene scene;
    long ran = 0;
    while (ran < maxFrames) {
        ++ran;
        if (ran == maxFrames || !nothingDue(scene)) {
            // With nobody to hear overlap starts, only the pairs of the last quiet frame
            // matter: the next frame tells new overlaps from them.
            if (scene.overlapsStale) runOverlaps(scene.colliders);
            step(fixedDelta_);
            break;
        }
        // Must precede the increment: nextFrameTime() works from the number of the frame just
        // finished.
        time_ = nextFrameTime();
        ++frame_;
        dt_ = fixedDelta_;
        tweens_->setCurrentFrame(frame_, dt_);
        tweens_->step(dt_, frame_);
        if (!scene.collisionHandlers) scene.overlapsStale = true;
        else if (runOverlaps(scene.colliders)) scene = {};
        runDestroys();
        settings_->save();
        if (world.onRender) world.onRender();
    }
    return ran;
}

// Goes over the subtree in separate passes, so that each onDestroy finds the whole subtree
// disabled but still in place. After the first two, `ro` is checked because a callback may already
// have ended the object.
void World::Impl::destroyNow(Object& o) {
    // Disable, then destroy callbacks; children before their parent.
    Ref<Object> ro(&o);
    walkTreeChildrenFirst(
        o, [&](Object& obj) { forEachComponentOf(obj, [&](Component& c) { bringDown(c); }); });
    if (!ro) return;
    walkTreeChildrenFirst(
        o, [&](Object& obj) { forEachComponentOf(obj, [&](Component& c) { endComponent(c); }); });
    if (!ro) return;
    walkTreeChildrenFirst(o, [](Object& obj) {
        for (auto& c : obj.components_) c->endLife();
        obj.endLife();
    });
    // The parent's list owned the object, so `o` must not be used after this.
    o.takeFromParent();
}

void World::Impl::runDestroys() {
    // Repeats until nothing is queued, so objects that an onDestroy callback destroys go in the
    // same frame.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (Object* o = r.get()) destroyNow(*o);
    }
    // Drops calls and routines of owners that have just gone, along with whatever their functions
    // captured.
    std::erase_if(scheduled_, [](auto& s) { return !s->owner; });
    std::erase_if(routines_, [](auto& r) { return !r->owner; });
}

// Counts a waiting call or routine however far off it is. Queued destroys and plain per-frame
// updates do not make the world busy.
bool World::Impl::busy() const {
    if (tweens_->running() > 0 || !input_.empty() || !pendingStarts_.empty()) return true;
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner) return true;
    for (auto& r : routines_)
        if (!r->stopped && r->owner) return true;
    return false;
}

// ---- what the header promises --------------------------------------------------------------

Object& World::createObject(std::string name, Object* parent) {
    return impl_->createObject(std::move(name), parent);
}
Object* World::instantiate(std::string_view path, Object* parent) {
    return impl_->instantiate(path, parent);
}
void World::destroy(Object* object) {
    impl_->destroy(object);
}
Object* World::find(std::string_view nameOrPath, bool activeOnly) const {
    return impl_->find(nameOrPath, activeOnly);
}
void World::step(double dt) {
    impl_->step(dt);
}
long World::stepUntilDue(long maxFrames) {
    return impl_->stepUntilDue(maxFrames);
}
bool World::busy() const {
    return impl_->busy();
}
void World::queueTap(Object& object) {
    impl_->queueTap(object);
}

double World::time() const {
    return impl_->time_;
}
double World::deltaTime() const {
    return impl_->dt_;
}
double World::fixedDelta() const {
    return impl_->fixedDelta_;
}
long World::frameCount() const {
    return impl_->frame_;
}
void World::setTargetFrameRate(int fps) {
    // Stored and handed back on request; the length of a step comes from fixedDelta_ or the
    // caller's dt.
    impl_->targetFrameRate_ = fps;
}
int World::targetFrameRate() const {
    return impl_->targetFrameRate_;
}

Settings& World::settings() {
    return *impl_->settings_;
}
Resources& World::resources() {
    return *impl_->resources_;
}
TweenSystem& World::tweens() {
    return *impl_->tweens_;
}
AudioBackend& World::audio() {
    return *impl_->audio_;
}
const std::filesystem::path& World::dataDir() const {
    return impl_->dataDir_;
}
bool World::ownsDataDir() const {
    return impl_->dataLock_->owned();
}
Log& World::log() {
    return *impl_->log_;
}
const std::shared_ptr<Log>& World::sharedLog() const {
    return impl_->log_;
}
const WorldServices& World::services() const {
    return impl_->services_;
}
const std::string& World::adSettings() const {
    return impl_->adSettings_;
}
void World::addAdSettings(const std::string& text) {
    // Joins the pieces with commas: adding "a" to an empty text gives "a", and adding "b" then
    // gives "a,b".
    impl_->adSettings_ += (impl_->adSettings_.empty() ? "" : ",") + text;
}
void World::addFrameStartHook(std::function<void()> hook) {
    impl_->frameStartHooks_.push_back(std::move(hook));
}

bool World::hasCall(const Component& owner, std::string_view name) const {
    return impl_->hasCall(owner, name);
}
bool World::hasRoutine(const Component& owner) const {
    return impl_->hasRoutine(owner);
}
void World::scheduleCall(Component& owner, double delay, std::function<void()> fn, std::string name,
                         const void* key) {
    impl_->scheduleCall(owner, delay, std::move(fn), std::move(name), key);
}
void World::cancelCalls(Component& owner, std::string_view name) {
    impl_->cancelCalls(owner, name);
}
void World::cancelMemberCalls(Component& owner, const void* key) {
    impl_->cancelMemberCalls(owner, key);
}
bool World::hasMemberCall(const Component& owner, const void* key) const {
    return impl_->hasMemberCall(owner, key);
}
int World::startRoutine(Component& owner, Routine r) {
    return impl_->startRoutine(owner, std::move(r));
}
void World::stopRoutine(Component& owner, int id) {
    impl_->stopRoutine(owner, id);
}
void World::stopRoutines(Component& owner) {
    impl_->stopRoutines(owner);
}
Object& World::sceneRoot() {
    return *impl_->root_;
}
void World::componentAttached(Component& c) {
    impl_->componentAttached(c);
}
void World::componentEnabledChanged(Component& c) {
    impl_->componentEnabledChanged(c);
}
void World::activationChanged(Object& root, bool nowActive) {
    impl_->activationChanged(root, nowActive);
}

}  // namespace fl
