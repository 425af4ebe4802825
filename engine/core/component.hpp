#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace fl {

struct TypeInfo;
class Component;
class Routine;  // engine/core/routine.hpp, for the components that run routines

namespace detail {
template <class M>
struct MemberCall;
template <class C>
struct MemberCall<void (C::*)()> {
    using Owner = C;
};
template <class C>
struct MemberCall<void (C::*)() noexcept> {
    using Owner = C;
};
// One address per member function: what tells its pending calls from the others.
template <auto Member>
const void* memberCallKey() {
    static const char key = 0;
    return &key;
}
}  // namespace detail

// Base of every component. The world calls the lifecycle hooks; see World for the frame order.
class Component : public Lived {
public:
    ~Component() override = default;

    Object& object() const { return *object_; }
    World& world() const;
    // Lines for the debug log of this component's world.
    void logLine(std::string line) const;
    void logError(std::string line) const;
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // Delayed call of one of this component's operations, by its declared name. Cancelled
    // when the component is destroyed, not when it is disabled or its object hidden.
    void invoke(std::string_view operation, double delaySeconds);
    // Delayed call of a function, with the same ownership.
    void invokeFn(double delaySeconds, std::function<void()> fn, std::string name = {});
    // Cancels the calls of that name; with no name, every delayed call of this component.
    void cancelInvoke(std::string_view operation = {});
    bool isInvoking(std::string_view operation) const;

    // Delayed call of one of this component's own member functions, `callLater<&T::f>(s)`:
    // the compiler checks the function, where invoke's name is only found at run time. Owned
    // as invoke's are (gone with the component, not with a disable); cancelInvoke() with no
    // name cancels these too.
    template <auto Member>
    void callLater(double delaySeconds) {
        using Owner = typename detail::MemberCall<decltype(Member)>::Owner;
        static_assert(std::is_base_of_v<Component, Owner>, "a member function of a component");
        auto* self = dynamic_cast<Owner*>(this);
        if (!self) {
            logError("callLater: " + typeName() + " does not have that member function");
            return;
        }
        scheduleMember(
            delaySeconds, [self] { (self->*Member)(); }, detail::memberCallKey<Member>());
    }
    template <auto Member>
    void cancelCall() {
        cancelMember(detail::memberCallKey<Member>());
    }
    template <auto Member>
    bool callPending() const {
        return memberPending(detail::memberCallKey<Member>());
    }

    // Timed routines: the first part runs now; see Routine.
    int startRoutine(Routine r);
    void stopRoutine(int id);
    void stopAllRoutines();

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Release of a press that began on this object's collider.
    virtual void onTap() {}
    // Start of an overlap of this object's 2D collider with another's.
    virtual void onCollisionEnter2D(Object& /*other*/) {}

    bool started() const { return started_; }

private:
    friend class Object;
    friend class World;
    void scheduleMember(double delaySeconds, std::function<void()> fn, const void* key);
    void cancelMember(const void* key);
    bool memberPending(const void* key) const;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
};

template <class T>
T* Object::addComponent() {
    return static_cast<T*>(attach(std::make_unique<T>(), nullptr));
}

}  // namespace fl
