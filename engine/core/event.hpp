#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/ref.hpp"

namespace fl {

// The subscribers of an event in one world. Handlers run in subscription order; a raise works
// on a copy of the list, so changes made by a handler count from the next raise; remove takes
// out the last matching subscription; a handler whose owner has been destroyed is never called.
template <class... Args>
class EventList {
public:

    template <class C>
    void add(C* owner, void (C::*method)(Args...)) {
        subs_.push_back(Sub{static_cast<const Lived*>(owner)->lifeToken(), owner, keyOf(method),
                            [owner, method](Args... a) { (owner->*method)(a...); }});
    }

    template <class C>
    void remove(C* owner, void (C::*method)(Args...)) {
        auto key = keyOf(method);
        for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
            if (it->owner == owner && it->key == key) {
                subs_.erase(std::next(it).base());
                return;
            }
        }
    }

    // Whether anyone live is listening ("raise it if it has subscribers").
    bool hasSubscribers() const {
        for (auto& s : subs_)
            if (!s.life.expired()) return true;
        return false;
    }

    void raise(Args... args) {
        prune();
        auto copy = subs_;
        for (auto& s : copy)
            if (!s.life.expired()) s.fn(args...);
    }

    std::size_t size() const { return subs_.size(); }
    void clear() { subs_.clear(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Sub {
        std::weak_ptr<char> life;
        const void* owner;
        Key key;
        std::function<void(Args...)> fn;
    };

    template <class M>
    static Key keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    void prune() {
        std::erase_if(subs_, [](const Sub& s) { return s.life.expired(); });
    }

    std::vector<Sub> subs_;
};

// A static multicast event, declared once in code; each world has its own subscribers, so two
// games in one process never hear each other and a new world starts with none. Components
// subscribe in their own world; anyone else names the world.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventList<Args...>& in(World& world) const { return localsOf(world).get<EventList<Args...>>(this); }

    template <class C>
    void add(C* owner, void (C::*method)(Args...)) const {
        static_assert(std::is_base_of_v<Component, C>, "only a component knows its world; use in(world)");
        in(owner->world()).add(owner, method);
    }
    template <class C>
    void remove(C* owner, void (C::*method)(Args...)) const {
        static_assert(std::is_base_of_v<Component, C>, "only a component knows its world; use in(world)");
        in(owner->world()).remove(owner, method);
    }
};

}  // namespace fl
