/*
 * Walks an object tree and asks the types of its components which pictures, sounds and phrases
 * they use, turning whatever is not found into fault lines. The walk tells one collector which
 * object and type it is at, then lets that type's declaration call back into the collector. The
 * collector looks in the world's asset folders and phrase tables and appends to the caller's list.
 */
#include "app/core/check_assets.hpp"

#include <filesystem>
#include <initializer_list>
#include <set>

#include "app/core/game_app.hpp"
#include "engine/core/tree.hpp"
#include "engine/data/typeinfo.hpp"
#include "engine/services/localization.hpp"

namespace fl {

namespace {

// A phrase key missing in both languages gives two faults, one for each.
const char* const kLanguages[] = {"English", "Hindi"};

class Uses final : public AssetUses {
public:
    Uses(World& world, std::vector<std::string>& faults)
        : dirs_(assetDirsFor(world)), loc_(Localization::current(world)), faults_(faults) {}

    void at(const Object& o, const std::string& type) { where_ = o.path() + ": " + type; }
    void picture(const std::string& path) override { file(path, {".png"}, "picture"); }
    // The mixer takes a compressed clip before a plain one.
    void sound(const std::string& path) override { file(path, {".ogg", ".wav"}, "sound"); }
    void phrase(const std::string& key) override {
        if (!loc_) return;
        for (const char* lang : kLanguages)
            if (!loc_->has(key, lang)) fault("phrase \"" + key + "\" is missing in " + lang);
    }

private:
    void file(const std::string& path, std::initializer_list<const char*> exts, const char* what) {
        std::error_code ec;
        std::string tried;
        for (const char* ext : exts) {
            // Both folders are tried for one extension before the next extension, and the first
            // regular file found ends the search without a fault.
            for (auto& d : dirs_)
                if (std::filesystem::is_regular_file(d / (path + ext), ec)) return;
            tried += (tried.empty() ? "" : " or ") + path + ext;
        }
        fault(std::string(what) + " \"" + path + "\" is missing (no " + tried + " in the content)");
    }
    void fault(const std::string& what) {
        std::string line = where_ + ": " + what;
        // The line holds object path, type and asset, so two components of one type on an object
        // report a shared missing asset once.
        if (seen_.insert(line).second) faults_.push_back(line);
    }

    std::vector<std::filesystem::path> dirs_;
    const Localization* loc_;
    std::vector<std::string>& faults_;
    std::string where_;
    std::set<std::string> seen_;
};

}  // namespace

void checkAssets(World& world, Object& root, std::vector<std::string>& faults) {
    Uses uses(world, faults);
    walkTree(root, [&](Object& o) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            // A base type's declaration is asked as well, so a derived component need not repeat
            // what it inherits.
            for (const TypeInfo* t = c->type(); t; t = t->base)
                if (t->assets) {
                    uses.at(o, t->name);
                    t->assets(*c, uses);
                }
        }
    });
}

}  // namespace fl
