#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fl {

class Object;
class World;

// Game content by resources path ("levels/Level3", "prefabs/character"), relative to the
// content directory. Parsed files are cached: content does not change while the game runs.
class Resources {
public:
    explicit Resources(std::filesystem::path contentDir);
    ~Resources();

    const std::filesystem::path& contentDir() const { return dir_; }
    // The file behind a resources path, for the given extension (".json", ".png", ...).
    std::filesystem::path file(std::string_view path, std::string_view ext) const;
    bool exists(std::string_view path, std::string_view ext) const;
    // Whole text of a content file; throws LoadError when missing, not a regular file, or
    // larger than kMaxContentFileBytes (the largest shipped file is a few dozen KiB).
    std::string readText(std::string_view path, std::string_view ext) const;
    static constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;

    // Templates: check the whole file (throws LoadError), then build it. Never half-built.
    Object* instantiate(World& world, std::string_view path, Object* parent = nullptr);
    void check(World& world, std::string_view path);
    // Forgets what was read of one file, so that its next use reads it again. Content does not
    // change while the game runs; tools that change a file on purpose (a fuzz target giving one
    // game many level lists) say so here. Templates built from it earlier keep what they read.
    void forget(std::string_view path);
    // A template made while the game runs (a generated puzzle's level), served under `path`
    // as if it were a file of the content directory: instantiate, check and exists find it,
    // and forget keeps it. Defining a path again replaces it for the next instantiate.
    // Throws LoadError when `jsonText` is not JSON; its contents are checked when it is built.
    void define(std::string_view path, std::string_view jsonText);
    bool defined(std::string_view path) const;

    struct Cache;

private:
    std::filesystem::path dir_;
    std::unique_ptr<Cache> cache_;
};

}  // namespace fl
