#pragma once
// What a component type's declaration is made of (its fields, operations, content files and
// managers), apart from the type itself (engine/data/typeinfo.hpp): the registration
// templates build these, so the many files that register a type do not rebuild when what the
// registry keeps of a type changes.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>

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

}  // namespace fl
