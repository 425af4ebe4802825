#pragma once
// Shared by the fuzz targets: one scratch folder per process, and a content folder that is the
// game's own content with one file replaced by the input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace fl::fuzz {

// A fresh folder under the system's temporary folder, removed when the process ends.
const std::filesystem::path& scratch();

// <scratch>/content: every entry of the game's content, linked, except the folders on the way
// to `replaced` (a path relative to the content folder, e.g. "levels/list.json"), which are
// real folders whose other entries are linked. The file itself is for the target to write.
std::filesystem::path overlayContent(const std::string& replaced);

void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);
std::string readFile(const std::filesystem::path& file);

// The input as `name` in a fresh folder <scratch>/FOLDER.
std::filesystem::path freshInput(const std::string& folder, const std::string& name, const std::uint8_t* data,
                                 std::size_t size);

// A stored file read and written back by `rewrite(0)`, then again by `rewrite(1)`, which
// returns the text written with its one deliberate difference evened out: the second read must
// be clean (no copy kept aside, nothing logged) and the two texts the same. `what` names the
// file in the report.
void expectStableRewrite(const std::filesystem::path& file, const std::function<std::string(int)>& rewrite,
                         const std::string& what);

// Registers the game's commands and types once, as the executable's main does.
void registerGame();

// For LLVMFuzzerInitialize of a target that keeps one game for the whole run: the fuzzing
// engine's checks that assume each input frees what it took are turned off (flags given on the
// command line still win). Such a game keeps memory from input to input by design, so the
// engine would search the whole heap for a leak after almost every input, and weighing every
// feature of every run (its default scheduling) would cost more than the run itself. Leaks
// are still reported when the program ends.
void keepsGameAcrossInputs(int* argc, char*** argv);

// A property of the code under test that an input broke: reported and the run stops.
[[noreturn]] void broken(const std::string& what);

}  // namespace fl::fuzz
