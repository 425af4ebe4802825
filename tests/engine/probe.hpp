/*
 * Records the order of component callbacks as text lines such as "probe.awake", so a test can
 * compare a whole run with an expected list.
 */
#pragma once
// A component that writes its lifecycle into a shared journal, for ordering tests.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"

namespace fl::test {

// One list for the whole process, which nothing here empties; entries of an earlier test remain
// until someone clears them.
std::vector<std::string>& journal();

class Probe : public Component {
public:
    std::string label = "probe";
    int taps = 0;
    int counter = 0;
    Ref<Object> other;

    void awake() override { journal().push_back(label + ".awake"); }
    void onEnable() override { journal().push_back(label + ".enable"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override { journal().push_back(label + ".update"); }
    void onDisable() override { journal().push_back(label + ".disable"); }
    void onDestroy() override { journal().push_back(label + ".destroy"); }
    // Counted and not written to the journal, as is Add.
    void onTap() override { ++taps; }

    void Bump() {
        ++counter;
        journal().push_back(label + ".Bump");
    }
    void Add(int n) { counter += n; }
    void Handler() { journal().push_back(label + ".handler"); }

    // r0 is written when the routine first runs, r1 after the half second, r2 one frame later.
    Routine Counting() {
        journal().push_back(label + ".r0");
        co_await WaitSeconds{0.5};
        journal().push_back(label + ".r1");
        co_await NextFrame{};
        journal().push_back(label + ".r2");
    }
};

// Being inline, it gives every file that includes this the same event.
inline Event<>& probeEvent() {
    static Event<> e;
    return e;
}

}  // namespace fl::test
