#pragma once
#include <map>
#include <memory>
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
        auto it = slots_.find(key);
        if (it == slots_.end()) it = slots_.emplace(key, std::make_unique<Slot<T>>(init...)).first;
        return static_cast<Slot<T>&>(*it->second).value;
    }
    void clear() { slots_.clear(); }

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
    std::map<const void*, std::unique_ptr<SlotBase>> slots_;
};

WorldLocals& localsOf(World& world);

// A static of the game (a manager's instance, the current game state) that each world has
// for itself, so two games in one process do not share it and a restart starts it afresh.
template <class T>
class PerWorld {
public:
    PerWorld() = default;
    explicit PerWorld(T initial) : initial_(std::move(initial)), hasInitial_(true) {}
    PerWorld(const PerWorld&) = delete;
    PerWorld& operator=(const PerWorld&) = delete;

    T& operator()(World& world) const {
        if constexpr (std::is_copy_constructible_v<T>)
            if (hasInitial_) return localsOf(world).get<T>(this, initial_);
        return localsOf(world).get<T>(this);
    }

private:
    T initial_{};
    bool hasInitial_ = false;
};

}  // namespace fl
