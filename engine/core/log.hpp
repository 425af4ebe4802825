#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class LogLevel { Info, Error };

// `text` fit for one log line: control characters (C0, DEL, C1) and bytes that are not UTF-8
// as \n, \t, \xNN, so text from outside (a push message, a file, a script) can neither start a
// line of its own nor drive the terminal; beyond `max` bytes it is cut at a character with "…".
// With `keepNewlines`, line breaks stay as they are (a message the game itself split in lines).
std::string escapeForLog(std::string_view text, std::size_t max = std::string_view::npos, bool keepNewlines = false);

// A debug log: diagnostic lines for developers and tests. Players never see it. Each world has
// one (see WorldConfig); service threads write to it too, so every member takes the lock and
// readers get copies.
class Log {
public:
    // Every line is stored with its control characters escaped (escapeForLog) and at most
    // kMaxLineBytes long, since lines are often built from outside input. Line breaks are the
    // writer's own (a loader's list of faults); on the terminal the lines after the first are
    // indented, so no part of an entry passes for a line of its own. Text from outside that may
    // hold line breaks is escaped with escapeForLog before it is put in a line.
    static constexpr std::size_t kMaxLineBytes = 16384;
    Log();
    ~Log();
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
    // The lines and their lock: log.cpp's alone.
    struct State;
    std::unique_ptr<State> s_;
};

// The log of what belongs to the process rather than to a game: the window, the sound device,
// the renderer. A game's own lines go to its world's log.
Log& processLog();

}  // namespace fl
