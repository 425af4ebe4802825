#pragma once
// Declaring component types, their editor fields and their operations. Include this only in
// the .cpp file that registers a type: it brings in the JSON library.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/loadcontext.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl {

using Json = nlohmann::json;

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

// A number that fits a float as a finite value (JSON has no NaN, but 1e999 reads as infinity).
inline bool finiteFloat(const Json& v) {
    double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
}

// An integer that fits an int: a larger one would wrap around silently.
inline bool fitsInt(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

template <class T, class = void>
struct Codec;

// Plain records opt in with FL_RECORD(Type) (at global scope) before they are used as fields.
template <class R>
struct IsRecord : std::false_type {};

template <class T>
void applyValue(T* out, const Json& v, LoadContext& ctx) {
    Codec<T>::apply(out, v, ctx);
}

template <>
struct Codec<int> {
    static std::string expected() { return "an integer"; }
    static void apply(int* out, const Json& v, LoadContext&) {
        if (!v.is_number_integer()) throw FieldError{"expected an integer, got " + v.dump()};
        if (!fitsInt(v)) throw FieldError{"expected an integer from -2147483648 to 2147483647, got " + v.dump()};
        if (out) *out = v.get<int>();
    }
};
template <>
struct Codec<float> {
    static std::string expected() { return "a number"; }
    static void apply(float* out, const Json& v, LoadContext&) {
        if (!v.is_number()) throw FieldError{"expected a number, got " + v.dump()};
        if (!finiteFloat(v)) throw FieldError{"expected a finite number, got " + v.dump()};
        if (out) *out = v.get<float>();
    }
};
template <>
struct Codec<bool> {
    static std::string expected() { return "true or false"; }
    static void apply(bool* out, const Json& v, LoadContext&) {
        if (!v.is_boolean()) throw FieldError{"expected true or false, got " + v.dump()};
        if (out) *out = v.get<bool>();
    }
};
template <>
struct Codec<std::string> {
    static std::string expected() { return "a text"; }
    static void apply(std::string* out, const Json& v, LoadContext&) {
        if (!v.is_string()) throw FieldError{"expected a text, got " + v.dump()};
        if (out) *out = v.get<std::string>();
    }
};
template <>
struct Codec<Vec3> {
    static std::string expected() { return "[x, y, z]"; }
    static void apply(Vec3* out, const Json& v, LoadContext&) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3)
            throw FieldError{"expected [x, y, z], got " + v.dump()};
        for (auto& e : v)
            if (!e.is_number() || !finiteFloat(e)) throw FieldError{"expected [x, y, z] of finite numbers, got " + v.dump()};
        if (out) *out = Vec3{v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
    }
};
template <>
struct Codec<Vec2> {
    static std::string expected() { return "[x, y]"; }
    static void apply(Vec2* out, const Json& v, LoadContext&) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw FieldError{"expected [x, y], got " + v.dump()};
        if (!finiteFloat(v[0]) || !finiteFloat(v[1])) throw FieldError{"expected [x, y] of finite numbers, got " + v.dump()};
        if (out) *out = Vec2{v[0].get<float>(), v[1].get<float>()};
    }
};
template <>
struct Codec<Ref<Object>> {
    static std::string expected() { return "an object reference \"@path\" or null"; }
    static void apply(Ref<Object>* out, const Json& v, LoadContext& ctx) {
        if (v.is_null()) {
            if (out) out->reset();
            return;
        }
        if (!v.is_string()) throw FieldError{"expected " + expected() + ", got " + v.dump()};
        Object* o = ctx.resolveObject(v.get<std::string>());
        if (out) *out = Ref<Object>(o);
    }
};
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string expected() { return "a component reference \"@path\" or null"; }
    static void apply(Ref<T>* out, const Json& v, LoadContext& ctx) {
        if (v.is_null()) {
            if (out) out->reset();
            return;
        }
        if (!v.is_string()) throw FieldError{"expected " + expected() + ", got " + v.dump()};
        const TypeInfo* want = nullptr;
        if constexpr (!std::is_same_v<T, Component>) {
            want = typeRegistry().find(std::type_index(typeid(T)));
            if (!want) throw FieldError{"component type of this field is not registered"};
        }
        Component* c = ctx.resolveComponent(v.get<std::string>(), want);
        if (out) *out = Ref<T>(static_cast<T*>(c));
    }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string expected() { return "one of the names of its enumeration"; }
    static void apply(E* out, const Json& v, LoadContext&) {
        auto& names = enumNames<E>();
        if (v.is_number_integer()) {
            if (!fitsInt(v)) throw FieldError{"expected a value of the enumeration, got " + v.dump()};
            int i = v.get<int>();
            if (i < 0 || (!names.empty() && i >= static_cast<int>(names.size())))
                throw FieldError{"expected a value of the enumeration, got " + v.dump()};
            if (out) *out = static_cast<E>(i);
            return;
        }
        if (v.is_string())
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.get<std::string>()) {
                    if (out) *out = static_cast<E>(i);
                    return;
                }
        std::string list;
        for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
        throw FieldError{"expected one of " + list + ", got " + v.dump()};
    }
};
template <class T>
struct Codec<std::vector<T>> {
    static std::string expected() { return "a list of " + Codec<T>::expected(); }
    static void apply(std::vector<T>* out, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) throw FieldError{"expected " + expected() + ", got " + v.dump()};
        if (out) out->clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                if (out) {
                    out->emplace_back();
                    Codec<T>::apply(&out->back(), v[i], ctx);
                } else {
                    Codec<T>::apply(nullptr, v[i], ctx);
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
        if (!v.is_object()) throw FieldError{"expected " + expected() + ", got " + v.dump()};
        auto& fields = RecordInfo<R>::fields();
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (auto& fi : fields)
                if (fi.name == it.key()) f = &fi;
            if (!f) throw FieldError{"unknown field \"" + it.key() + "\" in a " + RecordInfo<R>::name()};
            try {
                f->apply(reinterpret_cast<Component*>(out), it.value(), ctx);
            } catch (FieldError& e) {
                throw FieldError{it.key() + ": " + e.what};
            }
        }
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

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        t_.fields.push_back(FieldInfo{
            name, Codec<F>::expected(), [member](Component* target, const Json& v, LoadContext& ctx) {
                C* c = target ? static_cast<C*>(target) : nullptr;
                Codec<F>::apply(c ? &(c->*member) : nullptr, v, ctx);
            }});
        return *this;
    }
    template <class Owner>
    TypeBuilder& op(const char* name, void (Owner::*m)()) {
        t_.ops.push_back({name, OpArgKind::None,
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
        t_.resting = [pred](const Component& c) { return (static_cast<const C&>(c).*pred)(); };
        return *this;
    }

    // For the level checker: its verdicts depend on no character in particular.
    TypeBuilder& readsNoCharacters() {
        t_.checker.declared = true;
        return *this;
    }
    // For the level checker: fn(const C&, CharacterFacts&) tells what it reads of the characters.
    template <class F>
    TypeBuilder& readsCharacters(F fn) {
        t_.checker.declared = true;
        t_.checker.reads = [fn](const Component& c, CharacterFacts& f) { fn(static_cast<const C&>(c), f); };
        return *this;
    }
    // For the level checker: fn(const C&, DataFaults&) reports faults of its data.
    template <class F>
    TypeBuilder& checksData(F fn) {
        t_.checker.check = [fn](const Component& c, DataFaults& f) { fn(static_cast<const C&>(c), f); };
        return *this;
    }
    TypeBuilder& readsMoveCount() {
        t_.checker.readsMoveCount = true;
        return *this;
    }
    // For the level checker: a number it keeps across crossings, part of the situation.
    template <class Owner>
    TypeBuilder& carries(int Owner::*member) {
        t_.checker.carried = [member](Component& c) { return &(static_cast<C&>(c).*member); };
        return *this;
    }

private:
    // A call with an argument of another kind does not apply and is ignored.
    template <class A, class Owner>
    TypeBuilder& opWith(const char* name, OpArgKind kind, void (Owner::*m)(A)) {
        t_.ops.push_back({name, kind, [m](Component& c, const OpArg& a) {
                              if (auto* v = std::get_if<A>(&a)) (static_cast<C&>(c).*m)(*v);
                          }});
        return *this;
    }

    TypeInfo& t_;
};

// Registers component type C under `name`; `base` names its registered base type or is empty.
template <class C, class Fn>
bool registerComponent(const char* name, const char* base, Fn build) {
    typeRegistry().add(name, base, std::type_index(typeid(C)), [build](TypeInfo& t) {
        if constexpr (std::is_abstract_v<C>) {
            t.create = nullptr;
        } else {
            t.create = [] { return std::unique_ptr<Component>(new C()); };
        }
        t.updates = !std::is_same_v<decltype(&C::update), void (Component::*)()>;
        t.handlesCollisions = !std::is_same_v<decltype(&C::onCollisionEnter2D), void (Component::*)(Object&)>;
        TypeBuilder<C> b(t);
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
