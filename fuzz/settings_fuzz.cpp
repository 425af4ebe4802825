// Stored settings: any file either reads (whole or in part) or is kept aside, and what was
// accepted is written back in a form that reads back the same, with nothing rejected.
#include <cstdint>

#include "engine/store/settings.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = fl::fuzz::freshInput("settings", "settings.json", data, size);
    fl::fuzz::expectStableRewrite(
        file,
        [&](int) {
            fl::Settings s(file);
            s.setInt("\x01probe", 0);  // makes the map dirty without changing what it held
            s.deleteKey("\x01probe");
            if (!s.save()) fl::fuzz::broken("a settings file could not be written");
            return fl::fuzz::readFile(file);
        },
        "settings");
    return 0;
}
