/*
 * Keeps the component types by name and C++ type and answers queries along their base chains.
 * add() only queues a registration; find() and all() first run finish(), which turns the queue
 * into TypeInfo objects, a base before the types that name it. The objects sit behind unique_ptr,
 * so base pointers and the pointers handed out stay valid while types_ grows.
 */
#include "engine/data/typeinfo.hpp"

#include <algorithm>
#include <map>

namespace fl {

// Searches this type first and then its bases, so a derived type's field hides a base field of the
// same name.
const FieldInfo* TypeInfo::findField(const std::string& n) const {
    for (auto* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(const std::string& n) const {
    for (auto* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (auto* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeRegistry& typeRegistry() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(std::string name, std::string baseName, std::type_index cpp,
                       std::function<void(TypeInfo&)> build) {
    pending_.push_back({std::move(name), std::move(baseName), cpp, std::move(build)});
}

// Types register from static initialisers in any order; bases are built before the types
// derived from them on first use.
void TypeRegistry::finish() const {
    if (pending_.empty()) return;
    // Taking the whole queue first means a later add() starts a new batch, whose bases may already
    // be in types_.
    auto pending = std::move(pending_);
    pending_.clear();
    std::map<std::string, Pending*> byName;
    for (auto& p : pending) byName[p.name] = &p;
    std::map<std::string, bool> done;
    std::function<TypeInfo*(Pending&)> build = [&](Pending& p) -> TypeInfo* {
        // A base may have been built already on behalf of a derived type; its own turn in the loop
        // then returns that object instead of adding a second.
        for (auto& t : types_)
            if (t->name == p.name) return t.get();
        const TypeInfo* base = nullptr;
        if (!p.baseName.empty()) {
            auto it = byName.find(p.baseName);
            if (it != byName.end()) base = build(*it->second);
            else
                for (auto& t : types_)
                    if (t->name == p.baseName) base = t.get();
            if (!base) throw std::logic_error("component type " + p.name + " names unknown base " + p.baseName);
        }
        auto info = std::make_unique<TypeInfo>();
        info->name = p.name;
        info->baseName = p.baseName;
        info->base = base;
        info->cppType = p.cpp;
        p.build(*info);
        types_.push_back(std::move(info));
        return types_.back().get();
    };
    for (auto& p : pending) build(p);
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    finish();
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index ti) const {
    finish();
    for (auto& t : types_)
        if (t->cppType == ti) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    finish();
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace fl
