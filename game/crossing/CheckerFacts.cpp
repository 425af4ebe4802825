#include "game/crossing/CheckerFacts.hpp"
#include "engine/data/typeinfo.hpp"

#include <map>
#include <mutex>

namespace {

std::mutex& factsLock() {
    static std::mutex m;
    return m;
}

// Filled as the registry builds its types, read by the checker afterwards. Node-based, so an
// entry stays where it is while others are added.
std::map<std::string, CheckerFacts>& allFacts() {
    static std::map<std::string, CheckerFacts> facts;
    return facts;
}

}  // namespace

const CheckerFacts* checkerFacts(const std::string& typeName) {
    fl::typeRegistry().all();  // every type built, so every declaration made
    std::lock_guard lock(factsLock());
    auto it = allFacts().find(typeName);
    return it == allFacts().end() ? nullptr : &it->second;
}

CheckerFacts& declareCheckerFacts(const std::string& typeName) {
    std::lock_guard lock(factsLock());
    return allFacts()[typeName];
}

void declareEngineTypesReadNoCharacters() {
    for (const char* name : {"UIRect", "Canvas", "Text", "Image", "SpriteRenderer", "Animator", "Hop", "LineRenderer",
                             "AudioSource", "BoxCollider2D"})
        declareCheckerFacts(name).declared = true;
}
