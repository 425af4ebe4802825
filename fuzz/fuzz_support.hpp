#pragma once
// Shared by the fuzz targets: one scratch folder per process, and a content folder that is the
// game's own content with one file replaced by the input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fl::fuzz {

// A fresh folder under the system's temporary folder, removed when the process ends.
const std::filesystem::path& scratch();

// <scratch>/content: every entry of the game's content, linked, except the folders on the way
// to `replaced` (a path relative to the content folder, e.g. "levels/list.json"), which are
// real folders whose other entries are linked. The file itself is for the target to write.
std::filesystem::path overlayContent(const std::string& replaced);

void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// Registers the game's commands and types once, as the executable's main does.
void registerGame();

// A property of the code under test that an input broke: reported and the run stops.
[[noreturn]] void broken(const std::string& what);

}  // namespace fl::fuzz
