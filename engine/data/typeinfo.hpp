#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/data/type_parts.hpp"

namespace fl {

class Component;

struct TypeInfo {
    std::string name;
    std::string baseName;
    const TypeInfo* base = nullptr;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    // What the frame loop must know to pass over frames in which nothing is due.
    bool updates = false;            // it has per-frame work (its own update)
    bool handlesCollisions = false;  // it reacts to the start of a 2D overlap
    // Declared by types that update: true while an update would change nothing.
    std::function<bool(const Component&)> resting;
    // The content files a component of this type uses, for the level checker to look for.
    std::function<void(const Component&, AssetUses&)> assets;
    // The managers it works through, found once when it is built (its base's too).
    std::vector<NeedInfo> needs;

    const FieldInfo* findField(const std::string& n) const;
    const OpInfo* findOp(const std::string& n) const;
    bool isA(const TypeInfo& other) const;
};

// All component types of the program, declared once by each type.
class TypeRegistry {
public:
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    std::vector<const TypeInfo*> all() const;

    void add(std::string name, std::string baseName, std::type_index cpp,
             std::function<void(TypeInfo&)> build);

private:
    void finish() const;
    struct Pending {
        std::string name, baseName;
        std::type_index cpp;
        std::function<void(TypeInfo&)> build;
    };
    mutable std::vector<Pending> pending_;
    mutable std::vector<std::unique_ptr<TypeInfo>> types_;
};

TypeRegistry& typeRegistry();

}  // namespace fl
