#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/store/stored_read.hpp"

namespace fl {

// A small key-value save file: integers and booleans by key, one JSON map per named file in
// the data directory. Nothing is read or written until load() and save(); save() rewrites the
// whole map atomically. A file that cannot be read is moved aside (".corrupt-<time>"),
// reported once in the debug log, and reads as an empty map; a value that is neither a boolean
// nor a 32-bit integer reads as absent, the others are kept, and the file is copied aside.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual void load() = 0;
    virtual bool save() = 0;
    virtual void clear() = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual int getInt(const std::string& key, int def = 0) const = 0;
    virtual bool getBool(const std::string& key, bool def = false) const = 0;
    virtual void setInt(const std::string& key, int v) = 0;
    virtual void setBool(const std::string& key, bool v) = 0;
    // Changes in memory that the last save could not write.
    virtual bool unsaved() const = 0;
    // What the last load made of the file.
    virtual StoredRead readResult() const = 0;
};

class SaveFile : public KeyValueStore {
public:
    // `name` is the file's name inside `dataDir`. Without `owner` (another running copy of the
    // game holds the folder), and after a load that found the file there but unreadable, the
    // file is never written: the map lives in memory only.
    SaveFile(const std::filesystem::path& dataDir, const std::string& name, bool owner = true);

    void load() override;
    bool save() override;
    void clear() override { values_.clear(); }
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    // A value of the other kind reads as the default: an integer is not a boolean.
    int getInt(const std::string& key, int def = 0) const override;
    bool getBool(const std::string& key, bool def = false) const override;
    void setInt(const std::string& key, int v) override { set(key, v); }
    void setBool(const std::string& key, bool v) override { set(key, v); }
    bool unsaved() const override { return dirty_ && failing_; }
    StoredRead readResult() const override { return readResult_; }
    bool writable() const { return owner_ && readResult_ != StoredRead::Refused; }

    const std::filesystem::path& file() const { return file_; }
    std::size_t size() const { return values_.size(); }

private:
    using Value = std::variant<int, bool>;
    void set(const std::string& key, Value v) {
        auto it = values_.find(key);
        if (it != values_.end() && it->second == v) return;
        values_[key] = v;
        dirty_ = true;
    }
    std::filesystem::path file_;
    bool owner_;
    StoredRead readResult_ = StoredRead::Missing;
    std::map<std::string, Value> values_;
    // Only a changed map is written: readers open, read and close the file all the time.
    bool dirty_ = false;
    bool failing_ = false;  // reported once per run of failed saves
};

}  // namespace fl
