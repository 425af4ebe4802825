#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>

#include "engine/store/stored_file.hpp"

namespace fl {

// The stored settings: integers, floats and texts by key, persisted as one JSON file in the
// data directory. Writes go to a temporary file renamed over the old one, so a crash leaves
// either the old or the new file. A file that cannot be read is moved aside, reported once
// in the debug log, and the game starts from defaults; a value out of its kind's range
// (an integer beyond 32 bits, a float beyond the float range) reads as absent, and the file
// is copied aside before it is rewritten without it. Non-finite floats are never stored.
class Settings {
public:
    explicit Settings(std::filesystem::path file);
    ~Settings();

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = {}) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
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
    bool dirty() const { return dirty_; }
    // The last write failed and the changes are still waiting to be written.
    bool failing() const { return dirty_ && retryDelay_ > 0; }
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    void load();
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    double retryDelay_ = 0;  // 0 while writes succeed
    double retryAt_ = 0;
};

}  // namespace fl
