#include "engine/store/settings.hpp"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <fcntl.h>

#include "engine/core/log.hpp"

namespace fl {

namespace {
std::function<void()>& storedFileListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            std::filesystem::remove(tmp, ec);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) return false;
    if (storedFileListener()) storedFileListener()();
    return true;
}

void setStoredFileListener(std::function<void()> listener) { storedFileListener() = std::move(listener); }

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { load(); }

Settings::~Settings() { save(); }

bool readStoredObject(const std::filesystem::path& file, const std::string& what,
                      const std::function<void(const nlohmann::json&)>& fill) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;  // never saved yet
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("not an object");
        fill(j);
        return true;
    } catch (const std::exception& e) {
        auto aside = file;
        aside += ".corrupt";
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        logLine(what + ": " + file.string() + " could not be read (" + e.what() + "); kept as " +
                aside.filename().string() + ", starting from defaults");
        return false;
    }
}

void Settings::load() {
    bool ok = readStoredObject(file_, "settings", [this](const nlohmann::json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto& v = it.value();
            if (v.is_number_integer()) values_[it.key()] = v.get<int>();
            else if (v.is_number()) values_[it.key()] = v.get<float>();
            else if (v.is_string()) values_[it.key()] = v.get<std::string>();
            else if (v.is_object() && v.contains("float") && v["float"].is_number())
                values_[it.key()] = v["float"].get<float>();
            else throw std::runtime_error("unexpected value for " + it.key());
        }
    });
    if (!ok) values_.clear();
}

bool Settings::save() {
    if (!dirty_) return true;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) j[k] = *i;
        // Floats are tagged so that 1.0 reads back as a float, not as the integer 1.
        else if (auto* f = std::get_if<float>(&v)) j[k] = {{"float", *f}};
        else j[k] = std::get<std::string>(v);
    }
    if (!writeFileAtomically(file_, j.dump(2) + "\n")) {
        logLine("settings: could not write " + file_.string());
        return false;
    }
    dirty_ = false;
    return true;
}

int Settings::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}
float Settings::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}
std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}
void Settings::setInt(const std::string& key, int v) {
    Value nv = v;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == nv) return;  // nothing new to write
    values_[key] = std::move(nv);
    dirty_ = true;
}
void Settings::setFloat(const std::string& key, float v) {
    Value nv = v;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == nv) return;  // nothing new to write
    values_[key] = std::move(nv);
    dirty_ = true;
}
void Settings::setString(const std::string& key, const std::string& v) {
    Value nv = v;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == nv) return;  // nothing new to write
    values_[key] = std::move(nv);
    dirty_ = true;
}
void Settings::deleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}
void Settings::deleteAll() {
    values_.clear();
    dirty_ = true;
}

std::optional<std::string> Settings::describe(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&it->second)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return std::string(buf);
    }
    return std::get<std::string>(it->second);
}

}  // namespace fl
