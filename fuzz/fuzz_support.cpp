#include "fuzz/fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>
#include <unistd.h>

#include "app/core/game_app.hpp"
#include "app/core/register.hpp"

namespace fl::fuzz {

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("ferry-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Links every entry of `from` into `to`, except `keep`, which becomes a real folder.
void mirror(const std::filesystem::path& from, const std::filesystem::path& to, const std::filesystem::path& rest) {
    std::filesystem::create_directories(to);
    auto first = rest.begin() == rest.end() ? std::filesystem::path() : *rest.begin();
    for (auto& entry : std::filesystem::directory_iterator(from)) {
        auto name = entry.path().filename();
        if (name == first) {
            if (std::next(rest.begin()) == rest.end()) continue;  // the replaced file
            std::filesystem::path tail;
            for (auto it = std::next(rest.begin()); it != rest.end(); ++it) tail /= *it;
            mirror(entry.path(), to / name, tail);
        } else {
            std::error_code ec;
            std::filesystem::create_symlink(entry.path(), to / name, ec);
        }
    }
}

}  // namespace

const std::filesystem::path& scratch() {
    static Scratch s;
    return s.path;
}

std::filesystem::path overlayContent(const std::string& replaced) {
    auto dir = scratch() / "content";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    mirror(defaultContentDir(), dir, replaced);
    return dir;
}

void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void registerGame() {
    static const bool once = [] {
        registerCoreCommands();
        return true;
    }();
    (void)once;
}

void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fl::fuzz
