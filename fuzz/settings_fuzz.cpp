// Stored settings: any file either reads (whole or in part) or is kept aside, and what was
// accepted is written back in a form that reads back the same, with nothing rejected.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads `file` and writes it straight back; returns the written text.
std::string loadAndRewrite(const std::filesystem::path& file) {
    fl::Settings s(file);
    s.setInt("\x01probe", 0);  // makes the map dirty without changing what it held
    s.deleteKey("\x01probe");
    if (!s.save()) fl::fuzz::broken("a settings file could not be written");
    return slurp(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto dir = fl::fuzz::scratch() / "settings";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    auto file = dir / "settings.json";
    fl::fuzz::writeFile(file, data, size);
    fl::processLog().clear();

    std::string first = loadAndRewrite(file);
    auto copies = fl::keptCopies(file).size();
    fl::processLog().clear();
    std::string second = loadAndRewrite(file);
    if (fl::keptCopies(file).size() != copies || !fl::processLog().lines().empty())
        fl::fuzz::broken("settings written back did not read back cleanly: " + first);
    if (first != second) fl::fuzz::broken("settings changed over a read-write cycle:\n" + first + "\n" + second);
    return 0;
}
