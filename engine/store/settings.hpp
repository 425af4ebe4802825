#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/stored_read.hpp"

namespace fl {

// The stored settings: integers, floats and texts by key, persisted as one JSON file in the
// data directory. Writes go to a temporary file renamed over the old one, so a crash leaves
// either the old or the new file. A file that cannot be read is moved aside, reported once
// in the debug log, and the game starts from defaults; a value out of its kind's range
// (an integer beyond 32 bits, a float beyond the float range) reads as absent, and the file
// is copied aside before it is rewritten without it. Non-finite floats are never stored.
// A file that is there but cannot be read (no permission, not a regular file) is never written
// over; nor is the file of a data folder that another running copy of the game owns
// (`owner` false): such a game plays from what it could read and keeps its changes in memory.
class Settings {
public:
    explicit Settings(std::filesystem::path file, bool owner = true);
    ~Settings();

    // A value of another kind reads as the default, except what a hand-edited file says where
    // the game writes integers: a bare 5.0 and a text "5" read as the integer 5.
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = {}) const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    void deleteKey(const std::string& key);
    void deleteAll();
    // Text form of a stored value ("5", "0.5", "Hindi"), or nullopt; for scripts and tools.
    std::optional<std::string> describe(const std::string& key) const;

    // Writes the file now if anything changed.
    bool save();
    // The world's end-of-frame write at time `now` (seconds). After a failed write the next
    // try waits, from half a second doubling up to half a minute, so a read-only or full disk
    // is not tried (and logged) every frame.
    bool saveWhenDue(double now);
    bool dirty() const;
    // The last write failed and the changes are still waiting to be written.
    bool failing() const;
    // False when nothing is written in this run (see above).
    bool writable() const;
    // What was made of the file at start.
    StoredRead readResult() const;
    const std::filesystem::path& file() const;

private:
    // What was read and what waits to be written: settings.cpp's alone, so a change to how
    // they are kept rebuilds that file only.
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace fl
