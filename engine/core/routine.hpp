#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace fl {

// What a timed routine waits for between its parts.
struct WaitSeconds {
    double seconds;
};
struct NextFrame {};

// A timed routine written as a C++20 coroutine:
//   fl::Routine StarRoutine() { show(0); co_await fl::WaitSeconds{0.2}; ... }
// Started with Component::startRoutine, its first part runs at once; the world resumes it
// when its wait is over. It stops when its component is destroyed or its object deactivated.
class Routine {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Runs the next part; returns what it waits for afterwards (None when finished).
    Wait resume(double* seconds) {
        if (done()) return Wait::None;
        h_.promise().wait = Wait::None;
        h_.resume();
        if (h_.done()) return Wait::None;
        *seconds = h_.promise().seconds;
        return h_.promise().wait;
    }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

}  // namespace fl
