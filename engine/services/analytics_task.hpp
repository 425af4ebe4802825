#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fl {

// One failure inside a service task. A group holds further failures (flattened in order when
// reported); `messagingError` names the push service's error code when that service raised it.
struct ServiceError {
    std::string message;
    std::optional<std::string> messagingError;
    std::vector<ServiceError> group;
};

// Every leaf failure of a list, groups opened in place, in order.
inline void flattenErrors(const std::vector<ServiceError>& in, std::vector<const ServiceError*>& out) {
    for (const ServiceError& e : in) {
        if (e.group.empty())
            out.push_back(&e);
        else
            flattenErrors(e.group, out);
    }
}

enum class TaskState { Running, Completed, Canceled, Faulted };

// The outcome of an asynchronous service operation. Continuations run on the thread that
// settles the task (at once when it is settled already); the local services settle theirs on
// the caller's thread, so the game's continuations stay on the main thread.
class ServiceTaskBase {
public:
    TaskState state() const {
        std::lock_guard lock(core_->mutex);
        return core_->state;
    }
    std::vector<ServiceError> errors() const {
        std::lock_guard lock(core_->mutex);
        return core_->errors;
    }
    void cancel() { settle(TaskState::Canceled, {}); }
    void fail(std::vector<ServiceError> errors) { settle(TaskState::Faulted, std::move(errors)); }

protected:
    struct Core {
        std::mutex mutex;
        TaskState state = TaskState::Running;
        std::vector<ServiceError> errors;
        // Handed the core when the task settles: holding it before would keep the task
        // alive through its own continuation.
        std::vector<std::function<void(const std::shared_ptr<Core>&)>> continuations;
    };
    explicit ServiceTaskBase(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    // Settles once; later calls are ignored. `store` writes the result under the lock.
    void settle(TaskState state, std::vector<ServiceError> errors, const std::function<void()>& store = {}) {
        std::vector<std::function<void(const std::shared_ptr<Core>&)>> run;
        {
            std::lock_guard lock(core_->mutex);
            if (core_->state != TaskState::Running) return;
            if (store) store();
            core_->state = state;
            core_->errors = std::move(errors);
            run.swap(core_->continuations);
        }
        for (auto& fn : run) fn(core_);
    }
    void onSettled(std::function<void(const std::shared_ptr<Core>&)> fn) const {
        {
            std::lock_guard lock(core_->mutex);
            if (core_->state == TaskState::Running) {
                core_->continuations.push_back(std::move(fn));
                return;
            }
        }
        fn(core_);
    }
    std::shared_ptr<Core> core_;
};

template <class T = std::monostate>
class ServiceTask : public ServiceTaskBase {
public:
    ServiceTask() : ServiceTaskBase(std::make_shared<State>()) {}

    static ServiceTask completed(T value) {
        ServiceTask t;
        t.complete(std::move(value));
        return t;
    }

    void complete(T value) {
        State& s = state_();
        settle(TaskState::Completed, {}, [&] { s.value = std::move(value); });
    }
    // Meaningful once completed.
    T result() const {
        std::lock_guard lock(core_->mutex);
        return static_cast<const State&>(*core_).value;
    }
    // Runs `fn(task)` when the task settles, whatever the outcome.
    void then(std::function<void(const ServiceTask&)> fn) const {
        onSettled([fn = std::move(fn)](const std::shared_ptr<Core>& core) { fn(ServiceTask(core)); });
    }

private:
    explicit ServiceTask(std::shared_ptr<Core> core) : ServiceTaskBase(std::move(core)) {}
    struct State : Core {
        T value{};
    };
    State& state_() { return static_cast<State&>(*core_); }
};

}  // namespace fl
