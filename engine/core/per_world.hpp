#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace fl {

class World;

// What a world keeps for statics declared in code: one value per key, made on first use and
// destroyed with the world, after its scene (so components can still unsubscribe then).
class WorldLocals {
public:
    template <class T, class... Init>
    T& get(const void* key, const Init&... init) {
        // Service threads reach their world's services too.
        std::lock_guard lock(mutex_);
        auto it = slots_.find(key);
        if (it == slots_.end()) it = slots_.emplace(key, std::make_unique<Slot<T>>(init...)).first;
        return static_cast<Slot<T>&>(*it->second).value;
    }
    void clear() {
        std::map<const void*, std::unique_ptr<SlotBase>> old;
        {
            std::lock_guard lock(mutex_);
            old.swap(slots_);
        }
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot : SlotBase {
        Slot() : value{} {}
        explicit Slot(const T& initial) : value(initial) {}
        T value;
    };
    std::recursive_mutex mutex_;
    std::map<const void*, std::unique_ptr<SlotBase>> slots_;
};

WorldLocals& localsOf(const World& world);

// A static of the game (a manager's instance, the current game state) that each world has
// for itself, so two games in one process do not share it and a restart starts it afresh.
template <class T>
class PerWorld {
public:
    PerWorld() = default;
    explicit PerWorld(T initial) : initial_(std::move(initial)), hasInitial_(true) {}
    PerWorld(const PerWorld&) = delete;
    PerWorld& operator=(const PerWorld&) = delete;

    T& operator()(const World& world) const {
        if constexpr (std::is_copy_constructible_v<T>)
            if (hasInitial_) return localsOf(world).get<T>(this, initial_);
        return localsOf(world).get<T>(this);
    }

private:
    T initial_{};
    bool hasInitial_ = false;
};

}  // namespace fl
