#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class LogLevel { Info, Error };

// A debug log: diagnostic lines for developers and tests. Players never see it. Each world has
// one (see WorldConfig); service threads write to it too, so every member takes the lock and
// readers get copies.
class Log {
public:
    void write(std::string line, LogLevel level = LogLevel::Info);
    // A copy (const, so `auto& l = lines()` keeps working).
    const std::vector<std::string> lines() const;
    std::size_t size() const;
    // The level of line `index`; Info for an index past the end.
    LogLevel level(std::size_t index) const;
    // Lines written since the last mark; used by the script driver's `expect log`.
    std::size_t mark() const;
    void setMark(std::size_t m);
    void setEcho(bool echo);
    bool contains(std::string_view line, std::size_t from = 0) const;
    // True when `line` was written at `level` at or after `from`.
    bool contains(std::string_view line, LogLevel level, std::size_t from = 0) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
    std::size_t mark_ = 0;
    bool echo_ = false;
};

// The log of what belongs to the process rather than to a game: the window, the sound device,
// the renderer. A game's own lines go to its world's log.
Log& processLog();

}  // namespace fl
