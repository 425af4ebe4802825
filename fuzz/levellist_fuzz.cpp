// The level list: the game starts over any list, the map offers what it can, and the first
// levels load (or are refused) through the level manager.
#include <cstdint>

#include "app/core/game_app.hpp"
#include "engine/core/log.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/flow/levelmanager1.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fl::fuzz::registerGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto content = fl::fuzz::overlayContent("levels/list.json");
    fl::fuzz::writeFile(content / "levels" / "list.json", data, size);
    fl::debugLog().clear();
    fl::AppOptions options;
    options.contentDir = content;
    options.dataDir = fl::fuzz::scratch() / "data";
    fl::GameApp app(options);
    auto& world = app.world();
    world.step();
    if (!app.loadError().empty() || !levelmanager1::instance(world)) return 0;
    for (int level : {1, 2, 0, -1}) {
        levelmanager1::instance(world)->LevelLoader(level);
        for (int i = 0; i < 3; ++i) world.step();
        if (!levelmanager1::instance(world)) break;
        levelmanager1::instance(world)->backbutton();
        world.step();
    }
    return 0;
}
