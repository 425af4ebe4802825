/*
 * Gives the fuzz targets their files on disk, the check that a stored file survives rewriting, and
 * the way to stop on a broken property. Folders handed out lie under one scratch folder, made on
 * first use and shared by the process. A target lays out content or an input there, runs the code
 * under test, and reports through broken(), which aborts.
 */
#include "fuzz/fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <system_error>
#include <unistd.h>

#include "app/core/game_app.hpp"
#include "app/core/register.hpp"
#include "engine/core/log.hpp"
#include "engine/store/stored_file.hpp"

namespace fl::fuzz {

namespace {

struct Scratch {
    std::filesystem::path path;
    Scratch() {
        // A name of the same length in every run: paths reach texts the game builds, and a
        // longer one takes other branches in them, which would steer a fixed-seed run apart.
        std::string name = (std::filesystem::temp_directory_path() / "ferry-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data())) broken("cannot make a scratch folder in " + name);
        path = name;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Links every entry of `from` into `to`, except `keep`, which becomes a real folder.
void mirror(const std::filesystem::path& from, const std::filesystem::path& to, const std::filesystem::path& rest) {
    // For "levels/list.json", the first call links everything but "levels" and recurses there with
    // "list.json"; that call links everything but the file. An empty `rest` links every entry.
    std::filesystem::create_directories(to);
    auto first = rest.begin() == rest.end() ? std::filesystem::path() : *rest.begin();
    for (auto& entry : std::filesystem::directory_iterator(from)) {
        auto name = entry.path().filename();
        if (name == first) {
            // Left absent, so the target's write creates a real file; through a link it would
            // overwrite the shipped one.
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
    // Removes the links themselves, not what they point to, so the game's own content stays
    // intact.
    std::filesystem::remove_all(dir, ec);
    mirror(defaultContentDir(), dir, replaced);
    return dir;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::filesystem::path freshInput(const std::string& folder, const std::string& name, const std::uint8_t* data,
                                 std::size_t size) {
    auto dir = scratch() / folder;
    std::error_code ec;
    // Copies kept aside for an earlier input would otherwise still lie beside the new one.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    writeFile(dir / name, data, size);
    return dir / name;
}

void expectStableRewrite(const std::filesystem::path& file, const std::function<std::string(int)>& rewrite,
                         const std::string& what) {
    processLog().clear();
    std::string first = rewrite(0);
    // The first pass reads arbitrary input, so it may log and keep a copy aside; its count is the
    // baseline. If it left one copy, there must still be one after the second pass.
    auto copies = keptCopies(file).size();
    processLog().clear();
    std::string second = rewrite(1);
    if (keptCopies(file).size() != copies || !processLog().lines().empty())
        broken(what + " written back did not read back cleanly: " + first);
    if (first != second) broken(what + " changed over a read-write cycle:\n" + first + "\n" + second);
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

void keepsGameAcrossInputs(int* argc, char*** argv) {
    // Static because *argv points into this storage after the return.
    static std::vector<char*> args;
    static char leaks[] = "-detect_leaks=0", entropic[] = "-entropic=0";
    // With {prog, -runs=5}, the result is {prog, -detect_leaks=0, -entropic=0, -runs=5, null} and
    // *argc is 4.
    args.assign(*argv, *argv + *argc);
    // After the program's name, so that the same flags given on the command line come later.
    args.insert(args.begin() + 1, {leaks, entropic});
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fl::fuzz
