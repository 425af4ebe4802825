#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace fl {

// The debug log: diagnostic lines for developers and tests. Players never see it.
class Log {
public:
    void write(std::string line);
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines written since the last mark; used by the script driver's `expect log`.
    std::size_t mark() const { return mark_; }
    void setMark(std::size_t m) { mark_ = m; }
    void setEcho(bool echo) { echo_ = echo; }
    bool contains(std::string_view line, std::size_t from = 0) const;
    void clear();

private:
    std::vector<std::string> lines_;
    std::size_t mark_ = 0;
    bool echo_ = false;
};

Log& debugLog();
inline void logLine(std::string line) { debugLog().write(std::move(line)); }

}  // namespace fl
