#include "engine/core/log.hpp"

#include <cstdio>

namespace fl {

void Log::write(std::string line) {
    if (echo_) std::fprintf(stderr, "[log] %s\n", line.c_str());
    // Keep memory bounded on very long runs; tests only look at recent lines.
    if (lines_.size() >= 200000) {
        lines_.erase(lines_.begin(), lines_.begin() + 100000);
        mark_ = mark_ > 100000 ? mark_ - 100000 : 0;
    }
    lines_.push_back(std::move(line));
}

bool Log::contains(std::string_view line, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i] == line) return true;
    return false;
}

void Log::clear() {
    lines_.clear();
    mark_ = 0;
}

Log& debugLog() {
    static Log log;
    return log;
}

}  // namespace fl
