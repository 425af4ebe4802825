/*
 * Keeps a map of integers and booleans in memory and mirrors it to one JSON file. Loading fills
 * the map with the entries the shared reader hands over; saving turns the whole map back into JSON
 * and replaces the file. dirty_ asks for a write, and failing_ remembers that the last one failed,
 * so a run of failures is logged once and its end once.
 */
#include "engine/store/savefile.hpp"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/store/stored_file.hpp"

namespace fl {

SaveFile::SaveFile(const std::filesystem::path& dataDir, const std::string& name, bool owner)
    : file_(dataDir / name), owner_(owner) {}

void SaveFile::load() {
    values_.clear();
    failing_ = false;
    dirty_ = false;
    if (owner_) removeLeftoverTemporaries(file_);
    auto read = readStoredObject(file_, "savefile", [this](const std::string& key, const nlohmann::json& v) {
        if (v.is_boolean()) {
            values_[key] = v.get<bool>();
            return true;
        }
        // A whole number written as a float, such as 3.0, counts as an integer; 3.5 and 3000000000
        // are rejected.
        auto i = storedInt(v);
        if (i) values_[key] = *i;
        return i.has_value();
    }, owner_);
    readResult_ = read;
    if (read == StoredRead::Unreadable || read == StoredRead::Refused) values_.clear();
    // Rewrite the file without what was rejected, so the copy aside is made once.
    if (read == StoredRead::Partly) dirty_ = true;
}

bool SaveFile::save() {
    // Where writing is barred, the result still tells whether changes exist in memory only.
    if (!writable()) return !dirty_;
    std::error_code ec;
    // A missing file is written even when nothing changed.
    if (!dirty_ && std::filesystem::exists(file_, ec)) return true;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* b = std::get_if<bool>(&v)) j[k] = *b;
        else j[k] = std::get<int>(v);
    }
    if (!writeFileAtomically(file_, j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        if (!failing_) processLog().write("savefile: could not write " + file_.string() + "; trying again later");
        failing_ = true;
        return false;
    }
    if (failing_) processLog().write("savefile: " + file_.string() + " written again");
    failing_ = false;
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
