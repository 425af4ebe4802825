// The inventory save file: any file reads (whole or in part) or is kept aside, and what was
// accepted is written back in a form that reads back the same, with nothing rejected.
#include <cstdint>

#include "engine/store/savefile.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = fl::fuzz::freshInput("savefile", "Selection_Inventory", data, size);
    // Written back with one more record, which makes the map dirty; the record's value
    // alternates, so the two texts differ only there.
    fl::fuzz::expectStableRewrite(
        file,
        [&](int pass) {
            fl::SaveFile f(file.parent_path(), "Selection_Inventory");
            f.load();
            f.setBool("~probe~", pass == 0);
            if (!f.save()) fl::fuzz::broken("a save file could not be written");
            std::string text = fl::fuzz::readFile(f.file());
            const std::string off = "\"~probe~\": false", on = "\"~probe~\": true";
            if (auto at = text.find(off); at != std::string::npos) text.replace(at, off.size(), on);
            return text;
        },
        "a save file");
    return 0;
}
