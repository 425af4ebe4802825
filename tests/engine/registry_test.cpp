/*
 * Registers a small base type and a type derived from it, then checks what the registry says about
 * them. Registration describes each type's fields and operations by name; lookups on the derived
 * type also search its base, never the other way round. The tests go from finding and creating
 * types, through the field descriptions, to calling operations by name on a created object.
 */
#include <gtest/gtest.h>

#include <typeindex>

#include "engine/data/registry.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl::test {
namespace {

// A base type and a refinement of it, as a plain character and a character kind would be.
class RegBase : public Component {
public:
    // Each field has a different C++ type, so that each gives its own description of the value it
    // expects.
    int weight = 0;
    float speed = 0;
    bool rower = false;
    std::string title;
    Vec3 spot{};
    Ref<Object> boat;
    std::vector<int> seats;
    // Not registered as a field; it only records calls of Ping, which has no argument or other
    // result to check.
    std::string calls;

    void Ping() { calls += "Ping;"; }
    void SetWeight(int w) { weight = w; }
    void SetTitle(std::string t) { title = std::move(t); }
    void SetRower(bool r) { rower = r; }
};

class RegKind : public RegBase {
public:
    int extra = 0;
    void Twice(int n) { extra = 2 * n; }
};

// Names its base by text, so the link to RegBase can be made even though that type is registered
// later.
FL_REGISTER(RegKind, "RegBase", [](auto& t) {
    t.field("extra", &RegKind::extra);
    t.op("Twice", &RegKind::Twice);
});
FL_REGISTER(RegBase, "", [](auto& t) {
    t.field("weight", &RegBase::weight);
    t.field("speed", &RegBase::speed);
    t.field("rower", &RegBase::rower);
    t.field("title", &RegBase::title);
    t.field("spot", &RegBase::spot);
    t.field("boat", &RegBase::boat);
    t.field("seats", &RegBase::seats);
    t.op("Ping", &RegBase::Ping);
    t.op("SetWeight", &RegBase::SetWeight);
    t.op("SetTitle", &RegBase::SetTitle);
    t.op("SetRower", &RegBase::SetRower);
});
// The derived type first on purpose: the order of registration must not matter. This program
// is linked from its own files, so its test types can register as it starts.
const bool registered = (flRegister_RegKind(), flRegister_RegBase(), true);

// Throws instead of asserting, because it must return a reference and gtest's ASSERT macros work
// only in functions returning void.
const TypeInfo& type(const char* name) {
    const TypeInfo* t = typeRegistry().find(name);
    if (!t) throw std::runtime_error(std::string("not registered: ") + name);
    return *t;
}

TEST(Registry, FindsTypesByNameAndByCppTypeWithTheirBase) {
    const TypeInfo& base = type("RegBase");
    const TypeInfo& kind = type("RegKind");
    // Compares addresses: lookup by C++ type and by name must reach the same TypeInfo, not two
    // equal ones.
    EXPECT_EQ(typeRegistry().find(std::type_index(typeid(RegKind))), &kind);
    EXPECT_EQ(typeRegistry().find(std::type_index(typeid(RegBase))), &base);
    EXPECT_EQ(typeRegistry().find("NoSuchType"), nullptr);
    EXPECT_EQ(base.base, nullptr);
    EXPECT_EQ(kind.base, &base);
    EXPECT_EQ(kind.baseName, "RegBase");
    EXPECT_TRUE(kind.isA(base));
    EXPECT_TRUE(kind.isA(kind));
    EXPECT_FALSE(base.isA(kind));
    // Text comes from the engine and is unrelated to RegKind; type() would throw if it were not
    // registered.
    EXPECT_FALSE(kind.isA(type("Text")));
    auto all = typeRegistry().all();
    EXPECT_NE(std::find(all.begin(), all.end(), &kind), all.end());

    auto made = kind.create();
    ASSERT_NE(made, nullptr);
    // The object comes back as a base pointer, so the cast checks that the derived type was really
    // built.
    EXPECT_NE(dynamic_cast<RegKind*>(made.get()), nullptr);
}

TEST(Registry, FieldsAreFoundByNameThroughTheBaseWithWhatTheyExpect) {
    struct Case {
        const char* field;
        const char* expected;
    };
    // The description of a list is put together from that of its element, hence "a list of an
    // integer". All rows but the last are found through the base.
    const Case cases[] = {
        {"weight", "an integer"},
        {"speed", "a number"},
        {"rower", "true or false"},
        {"title", "a text"},
        {"spot", "[x, y, z]"},
        {"boat", "an object reference \"@path\" or null"},
        {"seats", "a list of an integer"},
        {"extra", "an integer"},
    };
    const TypeInfo& kind = type("RegKind");
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo* f = kind.findField(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, c.field);
        EXPECT_EQ(f->expected, c.expected);
    }
    EXPECT_EQ(kind.findField("Weight"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(type("RegBase").findField("extra"), nullptr) << "a base does not see its refinements";
}

TEST(Registry, OperationsAreInvokedByNameWithTheirArgument) {
    const TypeInfo& kind = type("RegKind");
    auto made = kind.create();
    // Valid because the object was created from RegKind's own TypeInfo.
    auto& c = static_cast<RegKind&>(*made);

    auto call = [&](const char* name, OpArg arg) {
        const OpInfo* op = kind.findOp(name);
        if (!op) throw std::runtime_error(std::string("no operation ") + name);
        // The argument's kind must be the one the operation declares, and no argument at all is a
        // kind too, as Ping shows.
        EXPECT_EQ(op->arg, kindOf(arg)) << name;
        op->call(c, arg);
    };
    call("Ping", {});
    call("Ping", {});
    call("SetWeight", 120);
    call("SetTitle", std::string("Father"));
    call("SetRower", true);
    // Twice stores 2 * 21 = 42 in extra, so the check below shows that the argument arrived and
    // the derived type's own method ran.
    call("Twice", 21);
    EXPECT_EQ(c.calls, "Ping;Ping;");
    EXPECT_EQ(c.weight, 120);
    EXPECT_EQ(c.title, "Father");
    EXPECT_TRUE(c.rower);
    EXPECT_EQ(c.extra, 42);

    EXPECT_EQ(kind.findOp("Jump"), nullptr);
    EXPECT_EQ(type("RegBase").findOp("Twice"), nullptr);
}

}  // namespace
}  // namespace fl::test
