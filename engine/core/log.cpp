/*
 * Keeps the text and the level of each line in two parallel vectors, so the same index in both
 * describes one line. Writing appends to both under the mutex, and queries take the same mutex,
 * scanning from an index the caller gives. The mark is just such an index, moved along when old
 * lines are dropped.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace fl {

void Log::write(std::string line, LogLevel level) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, level == LogLevel::Error ? "[error] %s\n" : "[log] %s\n", line.c_str());
    // Keep memory bounded on very long runs; tests only look at recent lines.
    if (lines_.size() >= 200000) {
        // Each surviving index moves down by 100000: a mark of 150000 becomes 50000, one of 40000
        // becomes 0. An index a caller took from size() before this no longer means the same line.
        lines_.erase(lines_.begin(), lines_.begin() + 100000);
        levels_.erase(levels_.begin(), levels_.begin() + 100000);
        mark_ = mark_ > 100000 ? mark_ - 100000 : 0;
    }
    lines_.push_back(std::move(line));
    levels_.push_back(level);
}

const std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t Log::size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

LogLevel Log::level(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return index < levels_.size() ? levels_[index] : LogLevel::Info;
}

std::size_t Log::mark() const {
    std::lock_guard lock(mutex_);
    return mark_;
}

void Log::setMark(std::size_t m) {
    std::lock_guard lock(mutex_);
    mark_ = m;
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

bool Log::contains(std::string_view line, std::size_t from) const {
    std::lock_guard lock(mutex_);
    // A `from` at or past the end gives false.
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i] == line) return true;
    return false;
}

bool Log::contains(std::string_view line, LogLevel level, std::size_t from) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i] == line && levels_[i] == level) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    levels_.clear();
    mark_ = 0;
}

Log& processLog() {
    static Log log;
    return log;
}

}  // namespace fl
