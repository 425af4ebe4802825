#include "engine/store/savefile.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"

namespace fl {

SaveFile::SaveFile(const std::filesystem::path& dataDir, const std::string& name)
    : file_(dataDir / name) {}

void SaveFile::load() {
    values_.clear();
    dirty_ = false;
    bool ok = readStoredObject(file_, "savefile", [this](const nlohmann::json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto& v = it.value();
            if (v.is_boolean()) values_[it.key()] = v.get<bool>();
            else if (v.is_number_integer()) values_[it.key()] = v.get<int>();
            else throw std::runtime_error("unexpected value for " + it.key());
        }
    });
    if (!ok) values_.clear();
}

bool SaveFile::save() {
    std::error_code ec;
    if (!dirty_ && std::filesystem::exists(file_, ec)) return true;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* b = std::get_if<bool>(&v)) j[k] = *b;
        else j[k] = std::get<int>(v);
    }
    if (!writeFileAtomically(file_, j.dump(2) + "\n")) {
        logLine("savefile: could not write " + file_.string());
        return false;
    }
    dirty_ = false;
    return true;
}

int SaveFile::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

bool SaveFile::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return def;
}

}  // namespace fl
