#pragma once
// Declaring component types, their editor fields and their operations. Field values reach the
// codecs as parsed data behind the small reading interface below; the JSON library itself is
// included only where values are parsed or read (registry.cpp, resources.cpp), so the many files
// that register a type compile without it.
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/loadcontext.hpp"
#include "engine/data/type_parts.hpp"

namespace fl {

using Json = nlohmann::json;
struct TypeInfo;

// What the registration templates do to the type being declared. Out of line, so that what
// the registry keeps of a type (engine/data/typeinfo.hpp) can change without rebuilding every
// file that registers one.
namespace registration {
void addType(const char* name, const char* base, std::type_index cpp,
             std::function<void(TypeInfo&)> build);
const TypeInfo* find(std::type_index cpp);
const std::string& nameOf(const TypeInfo& t);
void setKind(TypeInfo& t, std::function<std::unique_ptr<Component>()> create, bool updates,
             bool handlesCollisions);
void addField(TypeInfo& t, FieldInfo field);
void addOp(TypeInfo& t, OpInfo op);
void setResting(TypeInfo& t, std::function<bool(const Component&)> resting);
void setAssets(TypeInfo& t, std::function<void(const Component&, AssetUses&)> assets);
void addNeeds(TypeInfo& t, const std::vector<NeedInfo>& needs);
}  // namespace registration

// What the field codecs read of one parsed value.
namespace data {
bool isNull(const Json& v);
bool isInteger(const Json& v);
bool isString(const Json& v);
bool isArray(const Json& v);
bool isObject(const Json& v);
std::size_t size(const Json& v);  // of an array or an object
const Json& at(const Json& v, std::size_t i);
// An object's members, in the order the file gives them.
void forEachMember(const Json& v, const std::function<void(const std::string&, const Json&)>& fn);
int asInt(const Json& v);
std::string asString(const Json& v);
// The value as the file would spell it, for error messages.
std::string dump(const Json& v);
// A number that fits a float as a finite value (JSON has no NaN, but 1e999 reads as infinity).
bool finiteFloat(const Json& v);
// An integer that fits an int: a larger one would wrap around silently.
bool fitsInt(const Json& v);
}  // namespace data

// Enumerations read from data by name (or by number).
template <class E>
std::vector<std::string>& enumNames() {
    static std::vector<std::string> names;
    return names;
}
template <class E>
bool registerEnum(std::vector<std::string> names) {
    enumNames<E>() = std::move(names);
    return true;
}

template <class R>
struct RecordInfo {
    static std::vector<FieldInfo>& fields() {
        static std::vector<FieldInfo> f;
        return f;
    }
    static std::string& name() {
        static std::string n;
        return n;
    }
};

template <class T, class = void>
struct Codec;

// Plain records opt in with FL_RECORD(Type) (at global scope) before they are used as fields.
template <class R>
struct IsRecord : std::false_type {};

template <class T>
void applyValue(T* out, const Json& v, LoadContext& ctx) {
    Codec<T>::apply(out, v, ctx);
}

// The plain values; defined in registry.cpp.
template <>
struct Codec<int> {
    static std::string expected() { return "an integer"; }
    static void apply(int* out, const Json& v, LoadContext&);
};
template <>
struct Codec<float> {
    static std::string expected() { return "a number"; }
    static void apply(float* out, const Json& v, LoadContext&);
};
template <>
struct Codec<bool> {
    static std::string expected() { return "true or false"; }
    static void apply(bool* out, const Json& v, LoadContext&);
};
template <>
struct Codec<std::string> {
    static std::string expected() { return "a text"; }
    static void apply(std::string* out, const Json& v, LoadContext&);
};
template <>
struct Codec<Vec3> {
    static std::string expected() { return "[x, y, z]"; }
    static void apply(Vec3* out, const Json& v, LoadContext&);
};
template <>
struct Codec<Vec2> {
    static std::string expected() { return "[x, y]"; }
    static void apply(Vec2* out, const Json& v, LoadContext&);
};
template <>
struct Codec<Ref<Object>> {
    static std::string expected() { return "an object reference \"@path\" or null"; }
    static void apply(Ref<Object>* out, const Json& v, LoadContext& ctx);
};
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string expected() { return "a component reference \"@path\" or null"; }
    static void apply(Ref<T>* out, const Json& v, LoadContext& ctx) {
        if (data::isNull(v)) {
            if (out) out->reset();
            return;
        }
        if (!data::isString(v)) throw FieldError{"expected " + expected() + ", got " + data::dump(v)};
        const TypeInfo* want = nullptr;
        if constexpr (!std::is_same_v<T, Component>) {
            want = registration::find(std::type_index(typeid(T)));
            if (!want) throw FieldError{"component type of this field is not registered"};
        }
        Component* c = ctx.resolveComponent(data::asString(v), want);
        if (out) *out = Ref<T>(static_cast<T*>(c));
    }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string expected() { return "one of the names of its enumeration"; }
    static void apply(E* out, const Json& v, LoadContext&) {
        auto& names = enumNames<E>();
        if (data::isInteger(v)) {
            if (!data::fitsInt(v)) throw FieldError{"expected a value of the enumeration, got " + data::dump(v)};
            int i = data::asInt(v);
            if (i < 0 || (!names.empty() && i >= static_cast<int>(names.size())))
                throw FieldError{"expected a value of the enumeration, got " + data::dump(v)};
            if (out) *out = static_cast<E>(i);
            return;
        }
        if (data::isString(v)) {
            std::string name = data::asString(v);
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name) {
                    if (out) *out = static_cast<E>(i);
                    return;
                }
        }
        std::string list;
        for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
        throw FieldError{"expected one of " + list + ", got " + data::dump(v)};
    }
};
template <class T>
struct Codec<std::vector<T>> {
    static std::string expected() { return "a list of " + Codec<T>::expected(); }
    static void apply(std::vector<T>* out, const Json& v, LoadContext& ctx) {
        if (!data::isArray(v)) throw FieldError{"expected " + expected() + ", got " + data::dump(v)};
        if (out) out->clear();
        for (std::size_t i = 0, n = data::size(v); i < n; ++i) {
            try {
                if (out) {
                    out->emplace_back();
                    Codec<T>::apply(&out->back(), data::at(v, i), ctx);
                } else {
                    Codec<T>::apply(nullptr, data::at(v, i), ctx);
                }
            } catch (FieldError& e) {
                throw FieldError{"[" + std::to_string(i) + "]: " + e.what};
            }
        }
    }
};
// Plain records (registered with registerRecord): a JSON object of their fields.
template <class R>
struct Codec<R, std::enable_if_t<IsRecord<R>::value>> {
    static std::string expected() { return "a " + RecordInfo<R>::name() + " record"; }
    static void apply(R* out, const Json& v, LoadContext& ctx) {
        if (!data::isObject(v)) throw FieldError{"expected " + expected() + ", got " + data::dump(v)};
        auto& fields = RecordInfo<R>::fields();
        data::forEachMember(v, [&](const std::string& key, const Json& value) {
            const FieldInfo* f = nullptr;
            for (auto& fi : fields)
                if (fi.name == key) f = &fi;
            if (!f) throw FieldError{"unknown field \"" + key + "\" in a " + RecordInfo<R>::name()};
            try {
                f->apply(reinterpret_cast<Component*>(out), value, ctx);
            } catch (FieldError& e) {
                throw FieldError{key + ": " + e.what};
            }
        });
    }
};

template <class R>
class RecordBuilder {
public:
    template <class F>
    RecordBuilder& field(const char* name, F R::*member) {
        RecordInfo<R>::fields().push_back(FieldInfo{
            name, Codec<F>::expected(), [member](Component* target, const Json& v, LoadContext& ctx) {
                R* r = reinterpret_cast<R*>(target);
                Codec<F>::apply(r ? &(r->*member) : nullptr, v, ctx);
            }});
        return *this;
    }
};

template <class R, class Fn>
bool registerRecord(const char* name, Fn build) {
    RecordInfo<R>::name() = name;
    RecordBuilder<R> b;
    build(b);
    return true;
}

// What a field may hold beyond its kind, checked when a template is loaded, so a value the
// rules cannot work with (a negative crossing time, a list of millions) is refused there,
// named by file, object and field, instead of hanging or exhausting what uses it.
struct Within {
    int min, max;  // an integer field: from min to max inclusive
};
struct AtMost {
    std::size_t items;  // a list field: no more entries than this
};

// The need of a manager kept in `slot` (TypeBuilder::needs), for a base class that is not a
// registered type itself to declare once, where the manager's type is complete.
template <class M, class Owner>
NeedInfo needOf(Ref<M> Owner::*slot) {
    static_assert(std::is_base_of_v<Component, M>, "a manager is a component");
    return NeedInfo{std::type_index(typeid(M)), [slot](Component& c, Component* found) {
                        static_cast<Owner&>(c).*slot = Ref<M>(dynamic_cast<M*>(found));
                    }};
}

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <class Owner>
    TypeBuilder& field(const char* name, int Owner::*member, Within range) {
        std::string expected = "an integer from " + std::to_string(range.min) + " to " + std::to_string(range.max);
        registration::addField(
            t_, FieldInfo{
                    name, expected,
                    [member, range, expected](Component* target, const Json& v, LoadContext& ctx) {
                        int value = 0;
                        Codec<int>::apply(&value, v, ctx);
                        if (value < range.min || value > range.max)
                            throw FieldError{"expected " + expected + ", got " + data::dump(v)};
                        if (target) static_cast<C*>(target)->*member = value;
                    }});
        return *this;
    }
    template <class F, class Owner>
    TypeBuilder& field(const char* name, std::vector<F> Owner::*member, AtMost limit) {
        std::string expected = Codec<std::vector<F>>::expected() + ", at most " + std::to_string(limit.items);
        registration::addField(
            t_, FieldInfo{name, expected,
                          [member, limit](Component* target, const Json& v, LoadContext& ctx) {
                              if (data::isArray(v) && data::size(v) > limit.items)
                                  throw FieldError{"expected at most " +
                                                   std::to_string(limit.items) + " entries, got " +
                                                   std::to_string(data::size(v))};
                              Codec<std::vector<F>>::apply(
                                  target ? &(static_cast<C*>(target)->*member) : nullptr, v, ctx);
                          }});
        return *this;
    }

    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        registration::addField(
            t_, FieldInfo{name, Codec<F>::expected(),
                          [member](Component* target, const Json& v, LoadContext& ctx) {
                              C* c = target ? static_cast<C*>(target) : nullptr;
                              Codec<F>::apply(c ? &(c->*member) : nullptr, v, ctx);
                          }});
        return *this;
    }
    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*m)()) {
        registration::addOp(t_, {name, OpArgKind::None,
                                 [m](Component& c, const OpArg&) { (static_cast<C&>(c).*m)(); }});
        return *this;
    }
    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*m)(int)) {
        return opWith<int>(name, OpArgKind::Int, m);
    }
    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*m)(std::string)) {
        return opWith<std::string>(name, OpArgKind::String, m);
    }
    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*m)(bool)) {
        return opWith<bool>(name, OpArgKind::Bool, m);
    }
    // Its per-frame update would change nothing (no field, object or log line) while `pred`
    // holds; lets the frame loop pass over frames in which nothing is due.
    template <class Owner>
    TypeBuilder& restsWhen(bool (Owner::*pred)() const) {
        registration::setResting(
            t_, [pred](const Component& c) { return (static_cast<const C&>(c).*pred)(); });
        return *this;
    }

    // A manager this type works through, found once when the component is built (after every
    // component of its template exists, before any wakes) and kept in `slot`. A template with
    // such a component, when neither it nor the scene has that manager, is refused at load,
    // naming the object and the manager, instead of the component doing nothing at every call.
    template <class M, class Owner>
    TypeBuilder& needs(Ref<M> Owner::*slot) {
        registration::addNeeds(t_, {needOf(slot)});
        return *this;
    }
    // Needs a base class declares once for the types built on it (see needOf).
    TypeBuilder& needs(const std::vector<NeedInfo>& shared) {
        registration::addNeeds(t_, shared);
        return *this;
    }

    // The type being declared, for what other libraries keep of it beside the registry.
    const std::string& name() const { return registration::nameOf(t_); }
    // For the level checker: fn(const C&, AssetUses&) names the pictures, sounds and phrases
    // it uses.
    template <class F>
    TypeBuilder& usesAssets(F fn) {
        registration::setAssets(
            t_, [fn](const Component& c, AssetUses& u) { fn(static_cast<const C&>(c), u); });
        return *this;
    }

private:
    // A call with an argument of another kind does not apply and is ignored.
    template <class A, class Owner>
    TypeBuilder& opWith(const char* name, OpArgKind kind, void (Owner::*m)(A)) {
        registration::addOp(t_, {name, kind, [m](Component& c, const OpArg& a) {
                                     if (auto* v = std::get_if<A>(&a)) (static_cast<C&>(c).*m)(*v);
                                 }});
        return *this;
    }

    TypeInfo& t_;
};

// Registers component type C under `name`; `base` names its registered base type or is empty.
template <class C, class Fn>
bool registerComponent(const char* name, const char* base, Fn build) {
    registration::addType(name, base, std::type_index(typeid(C)), [build](TypeInfo& t) {
        std::function<std::unique_ptr<Component>()> create;
        if constexpr (!std::is_abstract_v<C>)
            create = [] { return std::unique_ptr<Component>(new C()); };
        registration::setKind(
            t, std::move(create), !std::is_same_v<decltype(&C::update), void (Component::*)()>,
            !std::is_same_v<decltype(&C::onCollisionEnter2D), void (Component::*)(Object&)>);
        TypeBuilder<C> b(t);
        // A class whose every kind works through the same managers declares them once, for
        // each type built on it, in `static void sharedNeeds(TypeBuilder<C>&)`.
        if constexpr (requires { C::sharedNeeds(b); }) C::sharedNeeds(b);
        build(b);
    });
    return true;
}

}  // namespace fl

// One line per type, in the type's .cpp file, outside any anonymous namespace:
//   FL_REGISTER(CharacterMovement, "", [](auto& t) { t.field("weight", &CharacterMovement::weight); });
// It defines flRegister_CharacterMovement(), which the library's type list calls (FL_USE_TYPE)
// from its explicit register call: a static library keeps only what something calls.
// FL_REGISTER_AS takes the registered name as a plain word, for a class named with a namespace.
// Enumerations and records used as fields register in an FL_REGISTER_DATA(Name) { ... } body.
#define FL_RECORD(Type)                         \
    template <>                                 \
    struct fl::IsRecord<Type> : std::true_type {}
#define FL_REGISTER(Class, Base, ...) \
    void flRegister_##Class() { ::fl::registerComponent<Class>(#Class, Base, __VA_ARGS__); }
#define FL_REGISTER_AS(Class, Name, Base, ...) \
    void flRegister_##Name() { ::fl::registerComponent<Class>(#Name, Base, __VA_ARGS__); }
#define FL_REGISTER_DATA(Name) void flRegisterData_##Name()

// In a library's type list (a function at the namespace of the registrations it calls).
#define FL_USE_TYPE(Name)         \
    do {                          \
        void flRegister_##Name(); \
        flRegister_##Name();      \
    } while (0)
#define FL_USE_DATA(Name)             \
    do {                              \
        void flRegisterData_##Name(); \
        flRegisterData_##Name();      \
    } while (0)
