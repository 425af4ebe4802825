/*
 * Keeps reset callbacks in a map under ids counting up from 1, so a reset runs them in order of
 * registration.
 */
#include "engine/core/statics.hpp"

#include <map>

namespace fl {

static std::map<int, std::function<void()>>& resets() {
    static std::map<int, std::function<void()>> r;
    return r;
}

int addStaticReset(std::function<void()> reset) {
    static int next = 0;
    resets().emplace(++next, std::move(reset));
    return next;
}

void removeStaticReset(int id) { resets().erase(id); }

void resetStatics() {
    for (auto& [id, r] : resets()) r();
}

}  // namespace fl
