#pragma once
#include <string>

namespace fl {

class Object;
class Component;
struct TypeInfo;

// What a field codec throws: only the expectation; the loader adds file, path and field.
struct FieldError {
    std::string what;
};

// Resolves references while a template is checked (against the parsed file) and while it
// is installed (against the objects just created).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual bool installing() const = 0;
    // ref: "@" (the file's root), "@A/B" (below it), "@/A/B" (below the outermost root).
    virtual Object* resolveObject(const std::string& ref) = 0;
    // wanted null: any component (the reference may name one with "#Type").
    virtual Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) = 0;
    // The type the reference points at, in both modes (for checking operation names).
    virtual const TypeInfo* resolveComponentType(const std::string& ref, const TypeInfo* wanted) = 0;
};

}  // namespace fl
