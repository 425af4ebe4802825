#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/stored_read.hpp"

namespace fl {

// Writes `text` to `file` atomically: a temporary file, flushed to disk, renamed over the old
// one, then the folder flushed so the rename itself survives a power cut. The temporary file
// is this process's own (temporaryFileOf), so two writers never write into one another's.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text);
// "<file>.tmp-<process id>": where this process writes `file` before renaming it into place.
std::filesystem::path temporaryFileOf(const std::filesystem::path& file);
// Removes the temporary files of `file` that writers which stopped half-way left behind; only
// for the holder of the data folder's lock, while no other writer can be at work.
void removeLeftoverTemporaries(const std::filesystem::path& file);
// Marks `folder` as scratch (or no longer): a folder removed when its run ends, as the
// checker's games play in. Files written under it skip both flushes to disk, since nothing
// there has to outlive a power cut; the write itself stays atomic.
void setScratchFolder(const std::filesystem::path& folder, bool scratch);
// Called after each file written that way: a browser copies its files to persistent storage.
void setStoredFileListener(std::function<void()> listener);
// Whether what is stored outlives this run: true until a browser reports that the page has
// no lasting storage (none at all, none that answers, or one that stopped taking copies).
// The game then tells the player that progress will not be kept.
void setStorageLasting(bool lasting);
bool storageLasting();

// How many copies of one file's unreadable versions are kept: the first one (most likely the
// progress worth recovering) and the most recent others.
inline constexpr int kKeptCopies = 5;

// Puts `file` aside as <file>.corrupt-YYYYMMDD-HHMMSS (UTC; "-2", "-3" … when that name is
// taken), moving it or leaving it in place with a copy, then drops the oldest copies but the
// first beyond kKeptCopies. Returns the copy's path, empty when nothing could be kept.
std::filesystem::path keepAside(const std::filesystem::path& file, bool move);

// The kept copies of `file`, oldest first.
std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& file);

// Bounds on what a stored file may hold: the game writes a few dozen short entries, so anything
// near these is not its own. A file beyond kMaxStoredFileBytes is not parsed at all; an entry
// whose key or text is longer, or that nests deeper than a tagged value, is dropped.
inline constexpr std::uintmax_t kMaxStoredFileBytes = 128u << 20;
inline constexpr std::size_t kMaxStoredKeyBytes = 256;
inline constexpr std::size_t kMaxStoredTextBytes = 4096;
inline constexpr std::size_t kMaxStoredEntries = 4096;

// Reads a stored JSON object entry by entry, streaming, so no entry costs more memory than its
// own text; `take` returns false for a value it cannot take (a wrong kind, out of range).
// A FIFO or other special file is never opened for a blocking read. Anything put aside or
// refused is reported once in the debug log as `what`.
// Only the `owner` of the data folder puts files aside; any other reader leaves them be.
StoredRead readStoredObject(const std::filesystem::path& file, const std::string& what,
                            const std::function<bool(const std::string&, const nlohmann::json&)>& take,
                            bool owner = true);

// A stored JSON number as the game's 32-bit integer: an integer, or a float with no fraction
// (5.0, as an editor may write it); nullopt when it is neither or does not fit.
std::optional<int> storedInt(const nlohmann::json& value);

}  // namespace fl
