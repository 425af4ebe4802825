#include "engine/core/world.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/audio/audio.hpp"
#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/data/needs.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tree.hpp"
#include "engine/data/resources.hpp"
#include "engine/data/typeinfo.hpp"
#include "engine/store/data_lock.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/tween_system.hpp"

namespace fl {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

struct World::Scheduled {
    double due;
    long seq;
    Ref<Component> owner;
    std::function<void()> fn;
    std::string name;
    const void* key = nullptr;  // a member-function call's identity (Component::callLater)
    bool cancelled = false;
};

struct World::RoutineSlot {
    int id;
    Ref<Component> owner;
    Routine routine;
    Routine::Wait wait = Routine::Wait::None;
    double due = 0;
    long dueFrame = 0;
    long seq = 0;
    bool stopped = false;
};

template <class F>
void World::walkScene(F&& f) const {
    for (std::size_t i = 0; i < root_->children_.size(); ++i) walkTree(*root_->children_[i], f);
}

template <class F>
void World::visitActiveObjects(F&& f) const {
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

WorldLocals& localsOf(const World& world) {
    return *world.locals_;
}

bool World::ownsDataDir() const {
    return dataLock_->owned();
}

World::World(WorldConfig config)
    : dataDir_(config.dataDir),
      log_(config.log ? std::move(config.log) : std::make_shared<Log>()),
      services_(std::move(config.services)),
      adSettings_(std::move(config.adSettings)),
      fixedDelta_(config.fixedDelta),
      dt_(config.fixedDelta),
      tweens_(std::make_unique<TweenSystem>()),
      locals_(std::make_unique<WorldLocals>()) {
    dataLock_ = std::make_unique<DataFolderLock>(dataDir_);
    if (!dataLock_->owned())
        log_->write("data folder " + dataDir_.string() +
                    " is in use by another running copy of the game; no progress or setting is saved from this one");
    settings_ = std::make_unique<Settings>(dataDir_ / "settings.json", dataLock_->owned());
    resources_ = std::make_unique<Resources>(config.contentDir);
    audio_ = config.audio ? std::move(config.audio) : std::make_unique<RecordingAudioBackend>();
    root_ = std::make_unique<Object>(*this, "<scene>");
    tweens_->setCurrentFrame(frame_, dt_);
}

World::~World() {
    // Tear the scene down as a destroy of everything, so components unsubscribe properly.
    for (Object* o : topLevel()) destroyNow(*o);
    root_.reset();
    tweens_->clear();
    scheduled_.clear();
    routines_.clear();
    settings_->save();
    locals_->clear();
}

Object& World::createObject(std::string name, Object* parent) {
    Object* p = parent ? parent : root_.get();
    auto obj = std::make_unique<Object>(*this, std::move(name));
    obj->parent_ = p;
    Object* raw = obj.get();
    p->children_.push_back(std::move(obj));
    if (batching_ > 0) heldBack_.emplace_back(raw);
    return *raw;
}

Object* World::instantiate(std::string_view path, Object* parent) {
    try {
        return instantiateOrThrow(path, parent);
    } catch (const LoadError& e) {
        log_->write(std::string("template error: ") + e.what());
        if (onTemplateError) onTemplateError(e.what());
        return nullptr;
    }
}

Object* World::instantiateOrThrow(std::string_view path, Object* parent) {
    return resources_->instantiate(*this, path, parent);
}

void World::destroy(Object* object) {
    if (!object || object->pendingDestroy_) return;
    walkTree(*object, [](Object& o) { o.pendingDestroy_ = true; });
    destroyQueue_.emplace_back(object);
}

std::vector<Object*> World::topLevel() const {
    return root_->children();
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
    walkScene(fn);
}

Object* World::find(std::string_view nameOrPath, bool activeOnly) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        Object* o = root_->find(nameOrPath);
        if (o && (!activeOnly || o->activeInHierarchy())) return o;
        return nullptr;
    }
    Object* found = nullptr;
    Object* inactive = nullptr;
    forEachObject([&](Object& o) {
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
    ++world_.batching_;
}

World::Batch::~Batch() noexcept(false) {
    if (--world_.batching_ > 0) return;
    auto held = std::move(world_.heldBack_);
    world_.heldBack_.clear();
    if (std::uncaught_exceptions() > unwinding_) return;
    // Creation order is document order; each object is asked again, as wake and enable of
    // earlier ones may hide or destroy later ones.
    for (auto& ro : held) {
        Object* o = ro.get();
        if (!o || !o->activeInHierarchy()) continue;
        forEachComponentOf(*o, [&](Component& c) {
            if (o->activeInHierarchy()) world_.bringUp(c);
        });
    }
}

void World::bringUp(Component& c) {
    if (c.destroyed_) return;
    Ref<Component> alive(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        if (!alive) return;
    }
    if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && c.object().activeInHierarchy()) {
        c.enableCalled_ = true;
        c.onEnable();
        if (alive && !c.started_) pendingStarts_.emplace_back(&c);
    }
}

void World::bringDown(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.onDisable();
}

void World::endComponent(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    if (c.awoken_) c.onDestroy();
}

void World::componentAttached(Component& c) {
    if (batching_ > 0) return;            // a template being built: its loader finds the managers
    if (c.type()) needs::bind(*this, c);  // added by code: its managers from the scene as it is
    if (c.object().activeInHierarchy()) bringUp(c);
}

void World::componentEnabledChanged(Component& c) {
    if (batching_ > 0 || c.destroyed_ || !c.object().activeInHierarchy()) return;
    if (c.enabled_)
        bringUp(c);
    else
        bringDown(c);
}

void World::activationChanged(Object& top, bool nowActive) {
    if (batching_ > 0) return;
    // Collect first: callbacks may change the hierarchy while we walk it.
    std::vector<Ref<Object>> objs;
    walkTree(top, [&](Object& o) {
        if (&o != &top && !o.active_) return false;
        objs.emplace_back(&o);
        return true;
    });
    for (auto& ro : objs) {
        Object* o = ro.get();
        if (!o) continue;
        forEachComponentOf(*o, [&](Component& c) {
            if (nowActive) {
                if (o->activeInHierarchy()) bringUp(c);
                return;
            }
            if (c.destroyed_) return;
            Ref<Component> alive(&c);
            bringDown(c);
            if (alive) stopRoutines(c);
        });
    }
}

// ---- frames --------------------------------------------------------------------------------

void World::step() {
    step(fixedDelta_);
}

void World::advance(double seconds) {
    long frames = std::lround(seconds / fixedDelta_);
    for (long i = 0; i < frames; ++i) step();
}

double World::nextFrameTime() const {
    return std::abs(time_ - frame_ * fixedDelta_) < 1e-6 ? (frame_ + 1) * fixedDelta_ : time_ + fixedDelta_;
}

void World::step(double dt) {
    ++frame_;
    dt_ = dt;
    time_ = (dt == fixedDelta_ && std::abs(time_ - (frame_ - 1) * fixedDelta_) < 1e-6)
                ? frame_ * fixedDelta_
                : time_ + dt;
    tweens_->setCurrentFrame(frame_, dt_);
    for (std::size_t i = 0; i < frameStartHooks_.size(); ++i) frameStartHooks_[i]();
    runInput();
    runStarts();
    runUpdates();
    runScheduled();
    tweens_->step(dt_, frame_);
    runOverlaps();
    runDestroys();
    settings_->saveWhenDue(time_);
    if (onRender) onRender();
}

void World::queueTap(Object& object) {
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
    input_.push_back(std::move(action));
}

void World::runInput() {
    auto input = std::move(input_);
    input_.clear();
    for (auto& fn : input) fn();
}

void World::runStarts() {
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

void World::runUpdates() {
    std::vector<Ref<Component>> comps;
    // Only those with per-frame work: the others' update does nothing.
    auto collect = [&](Object& o) {
        for (auto& c : o.components_)
            if (c->started_ && c->enabled_ && (!c->type_ || c->type_->updates)) comps.emplace_back(c.get());
    };
    visitActiveObjects(collect);
    for (auto& rc : comps) {
        Component* c = rc.get();
        if (c && c->isActiveAndEnabled() && !c->object().pendingDestroy_) c->update();
    }
}

void World::scheduleCall(Component& owner, double delay, std::function<void()> fn,
                         std::string name, const void* key) {
    auto s = std::make_unique<Scheduled>();
    s->due = time_ + std::max(0.0, delay);
    s->seq = ++seq_;
    s->owner = Ref<Component>(&owner);
    s->fn = std::move(fn);
    s->name = std::move(name);
    s->key = key;
    scheduled_.push_back(std::move(s));
}

void World::cancelMemberCalls(Component& owner, const void* key) {
    for (auto& s : scheduled_)
        if (s->owner.get() == &owner && s->key == key) s->cancelled = true;
}

bool World::hasMemberCall(const Component& owner, const void* key) const {
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner.get() == &owner && s->key == key) return true;
    return false;
}

void World::cancelCalls(Component& owner, std::string_view name) {
    for (auto& s : scheduled_)
        if (s->owner.get() == &owner && (name.empty() || s->name == name)) s->cancelled = true;
}

bool World::hasCall(const Component& owner, std::string_view name) const {
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner.get() == &owner && (name.empty() || s->name == name))
            return true;
    return false;
}

bool World::hasRoutine(const Component& owner) const {
    for (auto& r : routines_)
        if (!r->stopped && r->owner.get() == &owner) return true;
    return false;
}

int World::startRoutine(Component& owner, Routine r) {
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

void World::resumeRoutine(RoutineSlot& slot) {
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

void World::stopRoutine(Component& owner, int id) {
    for (auto& s : routines_)
        if (s->id == id && s->owner.get() == &owner) s->stopped = true;
}

void World::stopRoutines(Component& owner) {
    for (auto& s : routines_)
        if (s->owner.get() == &owner) s->stopped = true;
}

void World::runScheduled() {
    // Everything due at this frame's time, in (due, seq) order; work scheduled while this
    // runs waits for a later frame.
    long horizon = seq_;
    struct Item {
        double due;
        long seq;
        Scheduled* call;
        RoutineSlot* routine;
    };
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
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    std::vector<std::unique_ptr<Scheduled>> keep;
    for (auto& it : items) {
        if (it.call) {
            Scheduled& s = *it.call;
            if (s.cancelled) continue;
            s.cancelled = true;  // runs once
            Component* c = s.owner.get();
            if (!c || c->object().pendingDestroy_) continue;
            s.fn();
        } else {
            RoutineSlot& r = *it.routine;
            if (r.stopped) continue;
            Component* c = r.owner.get();
            if (!c || c->object().pendingDestroy_ || !c->object().activeInHierarchy()) {
                r.stopped = true;
                continue;
            }
            resumeRoutine(r);
        }
    }
    std::erase_if(scheduled_, [](auto& s) { return s->cancelled || !s->owner; });
    std::erase_if(routines_, [](auto& r) { return r->stopped || !r->owner; });
}

void World::runOverlaps() {
    std::vector<BoxCollider2D*> cols;
    visitActiveObjects([&](Object& o) {
        if (auto* c = o.collider_; c && c->enabled()) cols.push_back(c);
    });
    runOverlaps(cols);
}

bool World::runOverlaps(const std::vector<BoxCollider2D*>& cols) {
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
struct World::QuietScene {
    bool gathered = false;
    bool restless = false;                  // a per-frame component that cannot tell if it rests
    bool collisionHandlers = false;         // someone reacts to overlap starts
    bool overlapsStale = false;             // frames passed without updating the overlap pairs
    std::vector<const Component*> resting;  // per-frame components that can
    std::vector<BoxCollider2D*> colliders;
};

bool World::nothingDue(QuietScene& scene) {
    if (!input_.empty() || !pendingStarts_.empty() || !destroyQueue_.empty()) return false;
    const double t = nextFrameTime();
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner && s->due <= t + kTimeEpsilon) return false;
    for (auto& r : routines_) {
        if (r->stopped || !r->owner) continue;
        if (r->wait == Routine::Wait::Frame) return false;
        if (r->wait == Routine::Wait::Seconds && r->due <= t + kTimeEpsilon) return false;
    }
    if (tweens_->finishesWithin(fixedDelta_)) return false;
    if (!scene.gathered) {
        scene = {};
        scene.gathered = true;
        visitActiveObjects([&](Object& o) {
            for (auto& c : o.components_) {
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
    for (const Component* c : scene.resting)
        if (!c->type_->resting(*c)) return false;
    return true;
}

long World::stepUntilDue(long maxFrames) {
    QuietScene scene;
    long ran = 0;
    while (ran < maxFrames) {
        ++ran;
        if (ran == maxFrames || !nothingDue(scene)) {
            // With nobody to hear overlap starts, only the pairs of the last quiet frame
            // matter: the next frame tells new overlaps from them.
            if (scene.overlapsStale) runOverlaps(scene.colliders);
            step();
            break;
        }
        time_ = nextFrameTime();
        ++frame_;
        dt_ = fixedDelta_;
        tweens_->setCurrentFrame(frame_, dt_);
        tweens_->step(dt_, frame_);
        if (!scene.collisionHandlers) scene.overlapsStale = true;
        else if (runOverlaps(scene.colliders)) scene = {};
        runDestroys();
        settings_->save();
        if (onRender) onRender();
    }
    return ran;
}

void World::destroyNow(Object& o) {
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
    o.takeFromParent();
}

void World::runDestroys() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (Object* o = r.get()) destroyNow(*o);
    }
    std::erase_if(scheduled_, [](auto& s) { return !s->owner; });
    std::erase_if(routines_, [](auto& r) { return !r->owner; });
}

bool World::busy() const {
    if (tweens_->running() > 0 || !input_.empty() || !pendingStarts_.empty()) return true;
    for (auto& s : scheduled_)
        if (!s->cancelled && s->owner) return true;
    for (auto& r : routines_)
        if (!r->stopped && r->owner) return true;
    return false;
}

}  // namespace fl
