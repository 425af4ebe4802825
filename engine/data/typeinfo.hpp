#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/data/op_arg.hpp"

namespace fl {

class Component;
class LoadContext;

// Thrown by the template loader with one complete, human-readable message.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FieldInfo {
    std::string name;
    std::string expected;  // what a value must look like, for error messages
    // target null: validate only (references are checked against the parsed file).
    std::function<void(Component* target, const nlohmann::json& value, LoadContext& ctx)> apply;
};

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// Told the content files a component uses by resources path: the checker looks for each one,
// where the game would (a picture ".png", a sound, a phrase in every language).
class AssetUses {
public:
    virtual ~AssetUses() = default;
    virtual void picture(const std::string& path) = 0;
    virtual void sound(const std::string& path) = 0;
    virtual void phrase(const std::string& key) = 0;
};

// A manager of the scene that a component works through (TypeBuilder::needs).
struct NeedInfo {
    std::type_index manager = typeid(void);
    // Sets the component's slot to the manager found (null when the scene has none).
    std::function<void(Component&, Component* found)> bind;
};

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
