/*
 * Keeps the loop's timing from clock readings in seconds that the caller passes in. shouldDraw()
 * sets fast_ and flowing_, which waitMillis() and holdSeconds() read afterwards, and drawn() must
 * follow a shown picture because idle redraws are timed from it.
 */
#include "app/window/frame_pacer.hpp"

#include <algorithm>
#include <cmath>

namespace fl {

int FramePacer::waitMillis(double now) const {
    if (fast_) return 0;
    // A still picture is not drawn again, but the world is still looked at as often.
    double from = flowing_ || lastCheck_ < 0 ? lastDraw_ : lastCheck_;
    double next = (from < 0 ? start_ : from) + kIdleFrameSeconds;
    return std::max(1, static_cast<int>(std::max(0.0, (next - now) * 1000)));
}

int FramePacer::stepsDue(double now, double delta) {
    // At most 0.25 s counts per call: with delta 0.1, a 2 s stall yields two steps and 0.05 s
    // stays for the next call.
    accumulator_ += std::min(now - last_, 0.25);
    last_ = now;
    int steps = 0;
    while (accumulator_ >= delta && steps < kMaxStepsPerFrame) {
        accumulator_ -= delta;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) accumulator_ = 0;
    return steps;
}

bool FramePacer::shouldDraw(double now, const Activity& a) {
    lastCheck_ = now;
    flowing_ = a.flowing;
    if (a.changed) lastChange_ = now;
    if (a.busy && busySince_ < 0) busySince_ = now;
    if (!a.busy) busySince_ = -1;
    fast_ = a.changed || a.pointerActive || a.animating ||
            (a.busy && now - busySince_ < kBusyLimitSeconds) || now - lastChange_ < kLingerSeconds;
    // The wait is cut to whole milliseconds and may end slightly early; 2 ms of slack still lets
    // that wake-up draw.
    return fast_ || lastDraw_ < 0 ||
           (a.flowing && now - lastDraw_ >= kIdleFrameSeconds - 0.002);
}

void FramePacer::drawn(double now) {
    lastDraw_ = now;
    ++frames_;
}

double FramePacer::holdSeconds(double frameStart, double now) const {
    if (!fast_) return 0;
    return std::max(0.0, kActiveFrameSeconds - (now - frameStart));
}

int FramePacer::framesPerSecond(double now) {
    if (now - fpsStart_ < 1.0) return -1;
    int n = frames_;
    frames_ = 0;
    // Moving by whole seconds keeps the fraction: from 10.0, a call at 11.3 moves the start to
    // 11.0.
    fpsStart_ += std::floor(now - fpsStart_);
    return n;
}

}  // namespace fl
