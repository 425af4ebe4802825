/*
 * Forwards a component's logging, delayed calls and routines to the world of the object that holds
 * it. Pending work is therefore kept by the world, with the component passed along as its owner.
 * Nearly everything here goes through object_, so the component must be attached to an object
 * first.
 */
#include "engine/core/component.hpp"

#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl {

World& Component::world() const { return object_->world(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::logLine(std::string line) const { world().log().write(std::move(line)); }
void Component::logError(std::string line) const { world().log().write(std::move(line), LogLevel::Error); }

void Component::setEnabled(bool e) {
    // Setting the current value again returns here, so the world hears only of real changes.
    if (enabled_ == e) return;
    enabled_ = e;
    world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::invoke(std::string_view operation, double delaySeconds) {
    const OpInfo* op = type_ ? type_->findOp(std::string(operation)) : nullptr;
    // The delayed call passes an empty OpArg, so an operation that takes an argument is refused
    // just like an unknown name.
    if (!op || op->arg != OpArgKind::None) {
        logLine("invoke: " + typeName() + " has no operation " + std::string(operation));
        return;
    }
    // The name is resolved now, not when the delay ends. The lambda holds a raw this, which relies
    // on the world dropping the call when the component is destroyed.
    world().scheduleCall(
        *this, delaySeconds, [this, op] { op->call(*this, OpArg{}); }, std::string(operation));
}

void Component::invokeFn(double delaySeconds, std::function<void()> fn, std::string name) {
    world().scheduleCall(*this, delaySeconds, std::move(fn), std::move(name));
}

void Component::cancelInvoke(std::string_view operation) { world().cancelCalls(*this, operation); }

bool Component::isInvoking(std::string_view operation) const { return world().hasCall(*this, operation); }

void Component::scheduleMember(double delaySeconds, std::function<void()> fn, const void* key) {
    // The name stays empty because these calls are told apart by key.
    world().scheduleCall(*this, delaySeconds, std::move(fn), {}, key);
}
void Component::cancelMember(const void* key) { world().cancelMemberCalls(*this, key); }
bool Component::memberPending(const void* key) const { return world().hasMemberCall(*this, key); }

int Component::startRoutine(Routine r) { return world().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(int id) { world().stopRoutine(*this, id); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

}  // namespace fl
