// Level and scene templates: any file is either refused with one clear error, leaving nothing
// built, or built whole; a built level then plays a few frames.
#include <cstdint>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fl::fuzz::registerGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto content = fl::fuzz::overlayContent("levels/FuzzLevel.json");
    fl::fuzz::writeFile(content / "levels" / "FuzzLevel.json", data, size);
    fl::WorldConfig config;
    config.contentDir = content;
    config.dataDir = fl::fuzz::scratch() / "data";
    fl::World world(std::move(config));
    std::size_t before = world.topLevel().size();
    fl::Object* built = world.instantiate("levels/FuzzLevel");
    if (!built) {
        if (world.topLevel().size() != before) fl::fuzz::broken("a refused template left objects behind");
        if (world.log().lines().empty()) fl::fuzz::broken("a template was refused without a word");
        return 0;
    }
    for (int i = 0; i < 5; ++i) world.step();
    world.destroy(built);
    world.step();
    return 0;
}
