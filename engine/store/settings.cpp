/*
 * Holds integers, floats and texts in a map and writes it as one JSON object after a change. The
 * constructor reads the file through the shared reader and sorts each entry into one of the three
 * kinds or rejects it. Setters touch only the map and raise dirty_, which save() clears once the
 * file is replaced, so a failed write leaves the changes waiting. saveWhenDue() puts a growing
 * pause between failed tries.
 */
#include "engine/store/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <variant>

#include "engine/core/log.hpp"
#include "engine/store/stored_file.hpp"

namespace fl {

namespace {

// Both are in seconds, the unit of `now` in saveWhenDue().
constexpr double kFirstRetry = 0.5;
constexpr double kLastRetry = 30;

// A float beyond the float range would read as infinity, which cannot be written back.
std::optional<float> storedFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace

// values_ and handWritten_ must change together: a mark left on a key the game has since set to a
// new value would let getInt() convert a float or text that should read as the default.
struct Settings::State {
    using Value = std::variant<int, float, std::string>;
    void load(bool owner);

    std::filesystem::path file_;
    bool writable_ = true;
    StoredRead readResult_ = StoredRead::Missing;
    std::map<std::string, Value> values_;
    std::set<std::string> handWritten_;  // keys read as a bare whole float or a number's text
    bool dirty_ = false;
    double retryDelay_ = 0;  // 0 while writes succeed
    // saveWhenDue() does not try again before this time; it has a meaning only while retryDelay_
    // is above 0.
    double retryAt_ = 0;
};

Settings::Settings(std::filesystem::path file, bool owner) : s_(std::make_unique<State>()) {
    s_->file_ = std::move(file);
    s_->load(owner);
}

// One last try that does not wait for retryAt_; its result has nowhere to go.
Settings::~Settings() {
    save();
}

void Settings::State::load(bool owner) {
    if (owner) removeLeftoverTemporaries(file_);
    auto read = readStoredObject(file_, "settings", [this](const std::string& key, const nlohmann::json& v) {
        // Tested before the wider is_number(), so an integer beyond 32 bits is rejected and does
        // not slip in as a float.
        if (v.is_number_integer()) {
            auto i = storedInt(v);
            if (i) values_[key] = *i;
            return i.has_value();
        }
        if (v.is_number()) {
            auto f = storedFloat(v);
            if (f) values_[key] = *f;
            // A bare 5.0 is marked, so getInt() gives 5; a bare 5.5 is kept as a float only.
            if (f && storedInt(v)) handWritten_.insert(key);  // the game tags its floats
            return f.has_value();
        }
        if (v.is_string()) {
            values_[key] = v.get<std::string>();
            handWritten_.insert(key);
            return true;
        }
        // This is the form save() writes. The tag may also hold an integer, so {"float": 1} reads
        // as 1.0. No mark is set, which keeps getInt() from converting a float the game stored.
        if (v.is_object() && v.size() == 1 && v.contains("float")) {
            auto f = storedFloat(v["float"]);
            if (f) values_[key] = *f;
            return f.has_value();
        }
        return false;
    }, owner);
    readResult_ = read;
    writable_ = owner && read != StoredRead::Refused;
    if (read == StoredRead::Unreadable || read == StoredRead::Refused) {
        values_.clear();
        handWritten_.clear();
    }
    // Rewrite the file without what was rejected, so the copy aside is made once.
    if (read == StoredRead::Partly) dirty_ = true;
}

bool Settings::save() {
    // An unchanged map counts as saved even where writing is barred, so false means that changes
    // are still in memory only.
    if (!s_->dirty_) return true;
    if (!s_->writable_) return false;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s_->values_) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        // Floats are tagged so that 1.0 reads back as a float, not as the integer 1.
        else if (auto* f = std::get_if<float>(&v)) j[k] = {{"float", *f}};
        else j[k] = std::get<std::string>(v);
    }
    if (!writeFileAtomically(
            s_->file_, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        // Once per run of failures; the next success is reported too.
        if (s_->retryDelay_ == 0)
            processLog().write("settings: could not write " + s_->file_.string() +
                               "; trying again later");
        // From 0 the doubled delay is still 0 and the clamp lifts it to 0.5; further failures give
        // 1, 2, 4, 8, 16 and then 30 in place of 32. This must come after the test above, which
        // knows the first failure by a delay of 0.
        s_->retryDelay_ = std::clamp(s_->retryDelay_ * 2, kFirstRetry, kLastRetry);
        return false;
    }
    if (s_->retryDelay_ > 0)
        processLog().write("settings: " + s_->file_.string() + " written again");
    s_->retryDelay_ = 0;
    s_->dirty_ = false;
    return true;
}

bool Settings::saveWhenDue(double now) {
    if (!s_->dirty_) return true;
    if (!s_->writable_) return false;
    if (s_->retryDelay_ > 0 && now < s_->retryAt_) return false;
    bool ok = save();
    // save() has already lengthened the delay: a first failure at time 10 puts the next try at
    // 10.5, and a second failure there puts it at 11.5.
    if (!ok) s_->retryAt_ = now + s_->retryDelay_;
    return ok;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = s_->values_.find(key);
    if (it == s_->values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // Past this line only marked floats and texts are left to convert.
    if (!s_->handWritten_.count(key)) return def;
    if (auto* f = std::get_if<float>(&it->second)) {
        auto whole = storedInt(nlohmann::json(static_cast<double>(*f)));
        return whole ? *whole : def;
    }
    const std::string& text = std::get<std::string>(it->second);
    int n = 0;
    // The whole text must be one number that fits an int: "5" gives 5, while "5x", " 5" and
    // "3000000000" give the default.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return n;
    return def;
}
float Settings::getFloat(const std::string& key, float def) const {
    auto it = s_->values_.find(key);
    if (it == s_->values_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}
std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = s_->values_.find(key);
    if (it == s_->values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}
void Settings::setInt(const std::string& key, int v) {
    State::Value nv = v;
    // The variant compares kind as well as value, so setting 1 over a stored 1.0 is a change.
    auto it = s_->values_.find(key);
    if (it != s_->values_.end() && it->second == nv) return;  // nothing new to write
    s_->values_[key] = std::move(nv);
    s_->handWritten_.erase(key);
    s_->dirty_ = true;
}
void Settings::setFloat(const std::string& key, float v) {
    if (!std::isfinite(v)) {
        // It would be written as null and make the whole file unreadable.
        processLog().write("settings: " + key + " not stored: " + (std::isnan(v) ? "not a number" : "infinite"));
        return;
    }
    State::Value nv = v;
    auto it = s_->values_.find(key);
    if (it != s_->values_.end() && it->second == nv) return;  // nothing new to write
    s_->values_[key] = std::move(nv);
    s_->handWritten_.erase(key);
    s_->dirty_ = true;
}
void Settings::setString(const std::string& key, const std::string& v) {
    State::Value nv = v;
    auto it = s_->values_.find(key);
    if (it != s_->values_.end() && it->second == nv) return;  // nothing new to write
    s_->values_[key] = std::move(nv);
    s_->handWritten_.erase(key);
    s_->dirty_ = true;
}
void Settings::deleteKey(const std::string& key) {
    s_->handWritten_.erase(key);
    if (s_->values_.erase(key)) s_->dirty_ = true;
}
void Settings::deleteAll() {
    s_->values_.clear();
    s_->handWritten_.clear();
    s_->dirty_ = true;
}

std::optional<std::string> Settings::describe(const std::string& key) const {
    auto it = s_->values_.find(key);
    if (it == s_->values_.end()) return std::nullopt;
    if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&it->second)) {
        char buf[32];
        // %g keeps six significant digits and drops trailing zeros, so 1.0 becomes "1".
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return std::string(buf);
    }
    return std::get<std::string>(it->second);
}

bool Settings::hasKey(const std::string& key) const {
    return s_->values_.count(key) != 0;
}
bool Settings::dirty() const {
    return s_->dirty_;
}
bool Settings::failing() const {
    // dirty_ alone also covers changes not yet tried; a delay above 0 shows that a write has
    // failed.
    return s_->dirty_ && s_->retryDelay_ > 0;
}
bool Settings::writable() const {
    return s_->writable_;
}
StoredRead Settings::readResult() const {
    return s_->readResult_;
}
const std::filesystem::path& Settings::file() const {
    return s_->file_;
}

}  // namespace fl
