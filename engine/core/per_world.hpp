#pragma once
#include <functional>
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
    // The same, with the first value made by `make` (for values that cannot be copied).
    template <class T, class Make>
    T& made(const void* key, const Make& make) {
        std::lock_guard lock(mutex_);
        auto it = slots_.find(key);
        if (it == slots_.end()) it = slots_.emplace(key, std::make_unique<Slot<T>>(make())).first;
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
        explicit Slot(T&& initial) : value(std::move(initial)) {}
        T value;
    };
    std::recursive_mutex mutex_;
    std::map<const void*, std::unique_ptr<SlotBase>> slots_;
};

WorldLocals& localsOf(const World& world);

// Tag of the PerWorld constructor that makes each world's first value with a function.
struct MadeBy {};
inline constexpr MadeBy madeBy{};

// A static of the game (a manager's instance, the current game state) that each world has
// for itself, so two games in one process do not share it and a restart starts it afresh.
// Each world starts from a copy of `initial`; a value that cannot be copied (a unique_ptr, a
// class holding one) has no such constructor and is made per world by a function instead:
//   static inline PerWorld<std::unique_ptr<Table>> table{madeBy, [] { return std::make_unique<Table>(8); }};
template <class T>
class PerWorld {
public:
    PerWorld()
        requires std::is_default_constructible_v<T>
    = default;
    explicit PerWorld(T initial)
        requires std::is_copy_constructible_v<T>
        : initial_(std::move(initial)), hasInitial_(true) {}
    template <class Make>
        requires(std::is_move_constructible_v<T> && std::is_invocable_r_v<T, const Make&>)
    PerWorld(MadeBy, Make make) : make_(std::move(make)) {}
    PerWorld(const PerWorld&) = delete;
    PerWorld& operator=(const PerWorld&) = delete;

    T& operator()(const World& world) const {
        if constexpr (std::is_move_constructible_v<T>)
            if (make_) return localsOf(world).made<T>(this, make_);
        if constexpr (std::is_copy_constructible_v<T>)
            if (hasInitial_) return localsOf(world).get<T>(this, initial_);
        if constexpr (std::is_default_constructible_v<T>)
            return localsOf(world).get<T>(this);
        else
            return localsOf(world).made<T>(this, make_);
    }

private:
    // Only a copyable value is kept to copy from, only a movable one made.
    struct None {};
    [[no_unique_address]] std::conditional_t<std::is_copy_constructible_v<T>, T, None> initial_{};
    bool hasInitial_ = false;
    [[no_unique_address]] std::conditional_t<std::is_move_constructible_v<T>, std::function<T()>, None> make_;
};

}  // namespace fl
