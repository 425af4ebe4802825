/*
 * Holds the non-template half of component registration and field reading. The registration
 * helpers write into a TypeInfo on behalf of the templates in registry.hpp, and the data functions
 * wrap the JSON library for them. A plain-value codec tests the value's kind, then its range, and
 * only then stores it; with a null out it makes the same tests and stores nothing.
 */
#include "engine/data/registry.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/object.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl {

namespace registration {

void addType(const char* name, const char* base, std::type_index cpp,
             std::function<void(TypeInfo&)> build) {
    typeRegistry().add(name, base, cpp, std::move(build));
}
const TypeInfo* find(std::type_index cpp) {
    return typeRegistry().find(cpp);
}
const std::string& nameOf(const TypeInfo& t) {
    return t.name;
}
void setKind(TypeInfo& t, std::function<std::unique_ptr<Component>()> create, bool updates,
             bool handlesCollisions) {
    t.create = std::move(create);
    t.updates = updates;
    t.handlesCollisions = handlesCollisions;
}
void addField(TypeInfo& t, FieldInfo field) {
    t.fields.push_back(std::move(field));
}
void addOp(TypeInfo& t, OpInfo op) {
    t.ops.push_back(std::move(op));
}
void setResting(TypeInfo& t, std::function<bool(const Component&)> resting) {
    t.resting = std::move(resting);
}
void setAssets(TypeInfo& t, std::function<void(const Component&, AssetUses&)> assets) {
    t.assets = std::move(assets);
}
// Appends, so needs from a class's sharedNeeds, declared first, stay in front of those its own
// build adds.
void addNeeds(TypeInfo& t, const std::vector<NeedInfo>& needs) {
    t.needs.insert(t.needs.end(), needs.begin(), needs.end());
}

}  // namespace registration

namespace data {

bool isNull(const Json& v) { return v.is_null(); }
bool isInteger(const Json& v) { return v.is_number_integer(); }
bool isString(const Json& v) { return v.is_string(); }
bool isArray(const Json& v) { return v.is_array(); }
bool isObject(const Json& v) { return v.is_object(); }
std::size_t size(const Json& v) { return v.size(); }
// No bounds check: i must be below size(v), as the list codec's loop ensures.
const Json& at(const Json& v, std::size_t i) { return v[i]; }
void forEachMember(const Json& v, const std::function<void(const std::string&, const Json&)>& fn) {
    for (auto it = v.begin(); it != v.end(); ++it) fn(it.key(), it.value());
}
int asInt(const Json& v) { return v.get<int>(); }
std::string asString(const Json& v) { return v.get<std::string>(); }
std::string dump(const Json& v) { return v.dump(); }

// Compares as a double, before narrowing: 1e39 is finite there but above the float maximum of
// about 3.4e38, so it is refused. The caller must already know v is a number.
bool finiteFloat(const Json& v) {
    double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max();
}

bool fitsInt(const Json& v) {
    // Unsigned values are tested apart: read as int64, 18446744073709551615 would come out as -1
    // and pass the range test below.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

}  // namespace data

void Codec<int>::apply(int* out, const Json& v, LoadContext&) {
    // The kind test comes first because fitsInt reads v as a number. 2.0 fails here, being held as
    // a float; 3000000000 gets through and fails the range test.
    if (!v.is_number_integer()) throw FieldError{"expected an integer, got " + v.dump()};
    if (!data::fitsInt(v)) throw FieldError{"expected an integer from -2147483648 to 2147483647, got " + v.dump()};
    if (out) *out = v.get<int>();
}

void Codec<float>::apply(float* out, const Json& v, LoadContext&) {
    // Whole numbers pass too, so 3 is read as 3.0.
    if (!v.is_number()) throw FieldError{"expected a number, got " + v.dump()};
    if (!data::finiteFloat(v)) throw FieldError{"expected a finite number, got " + v.dump()};
    if (out) *out = v.get<float>();
}

void Codec<bool>::apply(bool* out, const Json& v, LoadContext&) {
    if (!v.is_boolean()) throw FieldError{"expected true or false, got " + v.dump()};
    if (out) *out = v.get<bool>();
}

void Codec<std::string>::apply(std::string* out, const Json& v, LoadContext&) {
    if (!v.is_string()) throw FieldError{"expected a text, got " + v.dump()};
    if (out) *out = v.get<std::string>();
}

void Codec<Vec3>::apply(Vec3* out, const Json& v, LoadContext&) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        throw FieldError{"expected [x, y, z], got " + v.dump()};
    // The entries are all tested before the store, so a refused list leaves out as it was.
    for (auto& e : v)
        if (!e.is_number() || !data::finiteFloat(e)) throw FieldError{"expected [x, y, z] of finite numbers, got " + v.dump()};
    // A missing z becomes 0: [1, 2] gives (1, 2, 0).
    if (out) *out = Vec3{v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}

void Codec<Vec2>::apply(Vec2* out, const Json& v, LoadContext&) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw FieldError{"expected [x, y], got " + v.dump()};
    if (!data::finiteFloat(v[0]) || !data::finiteFloat(v[1])) throw FieldError{"expected [x, y] of finite numbers, got " + v.dump()};
    if (out) *out = Vec2{v[0].get<float>(), v[1].get<float>()};
}

void Codec<Ref<Object>>::apply(Ref<Object>* out, const Json& v, LoadContext& ctx) {
    // Null is a valid value that empties the reference; without this branch the string test would
    // refuse it.
    if (v.is_null()) {
        if (out) out->reset();
        return;
    }
    if (!v.is_string()) throw FieldError{"expected " + expected() + ", got " + v.dump()};
    // Resolved even when out is null, so a checking pass still puts the path to the context.
    Object* o = ctx.resolveObject(v.get<std::string>());
    if (out) *out = Ref<Object>(o);
}

}  // namespace fl
