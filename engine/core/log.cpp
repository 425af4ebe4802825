/*
 * Escapes text into printable UTF-8 and keeps it in a mutex-guarded list of lines with their
 * levels. A write escapes first, then takes the lock, optionally echoes to stderr, trims old
 * entries and appends. Readers take the same lock and get copies or plain values. Positions are
 * indexes into the current list, so they shift when old lines are trimmed.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace fl {

namespace {

// Length of the UTF-8 sequence starting at text[i] (2..4), or 0 when the bytes there are not
// one (a stray continuation byte, a truncated or overlong sequence, a surrogate).
std::size_t utf8Sequence(std::string_view text, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char c = b(0);
    // Lead bytes 0x80 to 0xC1 give 0: they are continuation bytes or could only start overlong
    // forms.
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The length check must come before the loop, which reads up to n - 1 bytes past i.
    if (n == 0 || c > 0xF4 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    // After 0xE0 a low second byte is overlong; after 0xED a high one encodes a surrogate.
    if (n == 3 && ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))) return 0;
    // Likewise 0xF0 with a low second byte is overlong, and 0xF4 with a high one lies beyond
    // U+10FFFF.
    if (n == 4 && ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))) return 0;
    return n;
}

}  // namespace

std::string escapeForLog(std::string_view text, std::size_t max, bool keepNewlines) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), max == std::string_view::npos ? text.size() : max) + 8);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::string piece;
        std::size_t used = 1;
        if (c == '\n') {
            piece = keepNewlines ? "\n" : "\\n";
        } else if (c == '\t') {
            piece = "\\t";
        } else if (c == '\r') {
            piece = "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            // One hex digit per half byte: 0x1B becomes \x1b.
            piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
        } else if (c < 0x80) {
            piece = static_cast<char>(c);
        } else if (std::size_t n = utf8Sequence(text, i); n == 0) {
            // Only this byte is consumed, so decoding restarts at the next one: E2 82 41 yields
            // \xe2\x82A.
            piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080..U+009F: the C1 controls, which some terminals obey.
            unsigned char d = static_cast<unsigned char>(text[i + 1]);
            piece = {'\\', 'u', '0', '0', hex[d >> 4], hex[d & 15]};
            used = 2;
        } else {
            piece.assign(text.substr(i, n));
            used = n;
        }
        // The limit counts escaped bytes and is tested before a whole piece is added, so no escape
        // or character is split: "abc" plus byte 01 with max 5 stops after "abc".
        if (max != std::string_view::npos && out.size() + piece.size() > max) {
            out += "\u2026";
            break;
        }
        out += piece;
        i += used;
    }
    return out;
}

struct Log::State {
    std::mutex mutex_;
    std::vector<std::string> lines_;
    // Runs parallel to lines_: both must grow, shrink and clear together under the lock.
    std::vector<LogLevel> levels_;
    std::size_t mark_ = 0;
    bool echo_ = false;
};

Log::Log() : s_(std::make_unique<State>()) {}
Log::~Log() = default;

void Log::write(std::string raw, LogLevel level) {
    std::string line = escapeForLog(raw, kMaxLineBytes, true);
    std::lock_guard lock(s_->mutex_);
    if (s_->echo_) {
        // Only the echoed copy is indented; the stored line stays as escaped, which is what
        // contains compares with.
        std::string shown = line;
        for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 1))
            shown.insert(at + 1, "    ");
        std::fprintf(stderr, level == LogLevel::Error ? "[error] %s\n" : "[log] %s\n", shown.c_str());
    }
    // Keep memory bounded on very long runs; tests only look at recent lines.
    if (s_->lines_.size() >= 200000) {
        s_->lines_.erase(s_->lines_.begin(), s_->lines_.begin() + 100000);
        s_->levels_.erase(s_->levels_.begin(), s_->levels_.begin() + 100000);
        // The mark moves with the lines it points at: 150000 becomes 50000, while a mark among the
        // dropped lines becomes 0.
        s_->mark_ = s_->mark_ > 100000 ? s_->mark_ - 100000 : 0;
    }
    s_->lines_.push_back(std::move(line));
    s_->levels_.push_back(level);
}

const std::vector<std::string> Log::lines() const {
    std::lock_guard lock(s_->mutex_);
    return s_->lines_;
}

std::size_t Log::size() const {
    std::lock_guard lock(s_->mutex_);
    return s_->lines_.size();
}

LogLevel Log::level(std::size_t index) const {
    std::lock_guard lock(s_->mutex_);
    return index < s_->levels_.size() ? s_->levels_[index] : LogLevel::Info;
}

std::size_t Log::mark() const {
    std::lock_guard lock(s_->mutex_);
    return s_->mark_;
}

void Log::setMark(std::size_t m) {
    std::lock_guard lock(s_->mutex_);
    s_->mark_ = m;
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(s_->mutex_);
    s_->echo_ = echo;
}

bool Log::contains(std::string_view line, std::size_t from) const {
    std::lock_guard lock(s_->mutex_);
    // Whole lines are compared in their escaped form, and a start past the end finds nothing.
    for (std::size_t i = from; i < s_->lines_.size(); ++i)
        if (s_->lines_[i] == line) return true;
    return false;
}

bool Log::contains(std::string_view line, LogLevel level, std::size_t from) const {
    std::lock_guard lock(s_->mutex_);
    for (std::size_t i = from; i < s_->lines_.size(); ++i)
        if (s_->lines_[i] == line && s_->levels_[i] == level) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(s_->mutex_);
    s_->lines_.clear();
    s_->levels_.clear();
    s_->mark_ = 0;
}

Log& processLog() {
    // Built on the first call; the language makes that initialisation happen once even with
    // several threads.
    static Log log;
    return log;
}

}  // namespace fl
