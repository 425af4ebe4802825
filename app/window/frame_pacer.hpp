#pragma once
// How fast the window loop runs. The simulation takes fixed frames from real time; the picture
// is redrawn at the display rate while anything moves, a few times a second while only the
// river's current moves, and not at all while nothing does, so an idle screen costs almost
// nothing.
namespace fl {

class FramePacer {
public:
    static constexpr double kIdleFrameSeconds = 0.25;  // the river's current, slowly
    static constexpr double kActiveFrameSeconds = 1.0 / 60;
    static constexpr double kLingerSeconds = 0.3;  // the full rate a moment after the last change
    static constexpr double kBusyLimitSeconds = 3.0;  // a long wait with nothing changing is idle
    static constexpr int kMaxStepsPerFrame = 15;

    explicit FramePacer(double now) : start_(now), last_(now), lastChange_(now), fpsStart_(now) {}

    // While nothing moves the loop may sleep until input arrives or the next idle picture is
    // due; this is how long, in whole milliseconds (at least 1). Zero while anything moves.
    int waitMillis(double now) const;

    // Fixed frames of `delta` seconds due by `now`. After a stall the lost time is dropped
    // rather than raced through.
    int stepsDue(double now, double delta);

    struct Activity {
        bool changed = false;        // the picture differs from the last one drawn, or input came
        bool pointerActive = false;  // a finger or button is down
        bool animating = false;      // the renderer animates by itself
        bool busy = false;           // the world has tweens, routines or delayed calls pending
        bool flowing = false;        // the last picture moves with time alone (the river)
    };
    // Sets the pace from what this frame found; true when a picture is to be drawn now.
    bool shouldDraw(double now, const Activity& activity);
    void drawn(double now);
    // Without vsync, how long to hold a picture drawn in a frame that began at `frameStart`
    // so the display rate is kept.
    double holdSeconds(double frameStart, double now) const;
    // The pictures drawn in the last whole second, once per second; -1 in between.
    int framesPerSecond(double now);

    bool fast() const { return fast_; }
    double sinceStart(double now) const { return now - start_; }

private:
    double start_, last_, lastChange_, fpsStart_;
    double lastDraw_ = -1, lastCheck_ = -1, busySince_ = -1, accumulator_ = 0;
    int frames_ = 0;
    bool fast_ = true;
    bool flowing_ = true;
};

}  // namespace fl
