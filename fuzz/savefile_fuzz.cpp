// The inventory save file: any file reads (whole or in part) or is kept aside, and what was
// accepted is written back in a form that reads back the same, with nothing rejected.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/store/savefile.hpp"
#include "engine/store/stored_file.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads the file and writes it back with one more record, which makes the map dirty; the
// record's value alternates, so the two texts differ only there.
std::string loadAndRewrite(const std::filesystem::path& dir, bool probe) {
    fl::SaveFile f(dir, "Selection_Inventory");
    f.load();
    f.setBool("~probe~", probe);
    if (!f.save()) fl::fuzz::broken("a save file could not be written");
    return slurp(f.file());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto dir = fl::fuzz::scratch() / "savefile";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    auto file = dir / "Selection_Inventory";
    fl::fuzz::writeFile(file, data, size);
    fl::processLog().clear();

    std::string first = loadAndRewrite(dir, true);
    auto copies = fl::keptCopies(file).size();
    fl::processLog().clear();
    std::string second = loadAndRewrite(dir, false);
    const std::string off = "\"~probe~\": false", on = "\"~probe~\": true";
    if (auto at = second.find(off); at != std::string::npos) second.replace(at, off.size(), on);
    if (fl::keptCopies(file).size() != copies || !fl::processLog().lines().empty())
        fl::fuzz::broken("a save file written back did not read back cleanly: " + first);
    if (first != second) fl::fuzz::broken("a save file changed over a read-write cycle:\n" + first + "\n" + second);
    return 0;
}
