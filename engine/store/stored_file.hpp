#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fl {

// Writes `text` to `file` atomically: a temporary file, flushed to disk, renamed over the old
// one, then the folder flushed so the rename itself survives a power cut.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text);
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

enum class StoredRead {
    Missing,    // never saved yet
    Read,       // every entry taken
    Partly,     // some entries rejected: they read as absent; the file was copied aside
    Unreadable  // not a JSON object: moved aside, reads as empty
};

// Reads a stored JSON object entry by entry; `take` returns false for a value it cannot take
// (a wrong kind, out of range). Anything put aside is reported once in the debug log as
// `what`.
StoredRead readStoredObject(const std::filesystem::path& file, const std::string& what,
                            const std::function<bool(const std::string&, const nlohmann::json&)>& take);

// A stored JSON integer as the game's 32-bit integer; nullopt when it is not one or does not fit.
std::optional<int> storedInt(const nlohmann::json& value);

}  // namespace fl
