/*
 * Loads JSON templates into a World and checks both the objects built and the messages given for
 * faulty files. The test components declare fields and operations through the registry, which lets
 * templates fill and call them by name. Loading reaches them in a fixed order: fields are set and
 * references wired first, and only then does awake run, which the components record. A faulty
 * template must give its messages and leave the scene untouched, whether loaded by the throwing
 * call or by the one that returns null and logs. The awake counter is shared by the whole program,
 * so the fixture resets it before a test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// The names registered for this enum carry no values, so their order has to follow the order of
// the enumerators here.
enum class StepKind { Row, Wait };

struct Step {
    StepKind kind = StepKind::Row;
    int count = 0;
    std::string who;
};

// Counts awakes of LoaderBase and of LoaderKind, which inherits its awake; LoaderLink is not
// counted. It returns a reference so that the fixture can set it back to zero.
int& awakes() {
    static int n = 0;
    return n;
}

// A character-like component with one field of each kind the loader reads.
class LoaderBase : public Component {
public:
    int weight = 0;
    float speed = 0;
    std::string title;
    // Filled by three forms of reference: home relative to the prefab's own root, hud from the
    // root of the outermost template, up by climbing through parents.
    Ref<Object> home, hud, up;
    std::vector<int> seats;
    std::vector<Step> steps;
    std::string calls;
    // Holds what awake saw, since looking at home after loading could not tell whether it was set
    // before or after waking.
    bool wiredAtAwake = false;

    void awake() override {
        ++awakes();
        wiredAtAwake = static_cast<bool>(home);
    }
    // Appends instead of setting a flag, so a second call from one click would show as
    // "Ping;Ping;".
    void Ping() { calls += "Ping;"; }
    void SetWeight(int w) { weight = w; }
};

// Has no awake of its own, so it is counted and checked through the base. Its one extra field
// shows that a template can set inherited and new fields on the same component.
class LoaderKind : public LoaderBase {
public:
    int extra = 0;
};

// References of every form, to objects and to components.
class LoaderLink : public Component {
public:
    Ref<Object> self, father;
    // This reference and the next name the same component by its base and by its exact type; both
    // must lead to one object.
    Ref<LoaderBase> fatherBase;
    Ref<LoaderKind> fatherKind;
    // Typed as the common base, so it can point to a component of a type this class does not name,
    // here a Button.
    Ref<Component> anyOnHud;
};

}  // namespace
}  // namespace fl::test

FL_RECORD(fl::test::Step);

namespace fl::test {
namespace {

// The body runs when flRegisterData_Step() is called in the initialiser of registered below. The
// names given here are the keys a template uses, and they return in messages such as "steps: [0]:
// kind: expected one of Row, Wait".
FL_REGISTER_DATA(Step) {
    registerEnum<StepKind>({"Row", "Wait"});
    registerRecord<Step>("Step", [](auto& b) {
        b.field("kind", &Step::kind);
        b.field("count", &Step::count);
        b.field("who", &Step::who);
    });
}

// The empty second argument means no registered base; LoaderKind gives "LoaderBase" there and so
// takes over these fields and operations without listing them. A field missing from this list
// would be refused in a template as unknown.
FL_REGISTER(LoaderBase, "", [](auto& t) {
    t.field("weight", &LoaderBase::weight);
    t.field("speed", &LoaderBase::speed);
    t.field("title", &LoaderBase::title);
    t.field("home", &LoaderBase::home);
    t.field("hud", &LoaderBase::hud);
    t.field("up", &LoaderBase::up);
    t.field("seats", &LoaderBase::seats);
    t.field("steps", &LoaderBase::steps);
    // Operations are what a Button's onClick may call by name. Ping takes no argument and
    // SetWeight takes an integer, and a template that passes the wrong kind, or leaves one out, is
    // refused at load time.
    t.op("Ping", &LoaderBase::Ping);
    t.op("SetWeight", &LoaderBase::SetWeight);
});
FL_REGISTER(LoaderKind, "LoaderBase",
               [](auto& t) { t.field("extra", &LoaderKind::extra); });
FL_REGISTER(LoaderLink, "", [](auto& t) {
    t.field("self", &LoaderLink::self);
    t.field("father", &LoaderLink::father);
    t.field("fatherBase", &LoaderLink::fatherBase);
    t.field("fatherKind", &LoaderLink::fatherKind);
    t.field("anyOnHud", &LoaderLink::anyOnHud);
});
// This program is linked from its own files, so the test types can register as it starts.
const bool registered =
    (flRegisterData_Step(), flRegister_LoaderBase(), flRegister_LoaderKind(), flRegister_LoaderLink(), true);

struct Loader : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        // Tests compare the log with exact counts, so lines written while the fixture set up the
        // world must not remain.
        world->log().clear();
        awakes() = 0;
    }
};

TEST_F(Loader, BuildsAPrefabInstanceRefinedByASubclassWithVarsAndReferences) {
    Object* level = world->instantiate("loader/level");
    // Prints the last log line on failure, because instantiate returns null without saying why.
    ASSERT_NE(level, nullptr) << (world->log().lines().empty() ? "" : world->log().lines().back());
    EXPECT_TRUE(world->log().lines().empty());
    EXPECT_EQ(level->name(), "Level");
    EXPECT_EQ(level->tag(), "weightlevel");

    Object* father = level->find("Shore1/Father");
    Object* goat = level->find("Shore1/Goat");
    Object* hud = level->find("Hud");
    ASSERT_TRUE(father && goat && hud);
    EXPECT_EQ(father->tag(), "rower") << "the instance's keys apply over the prefab's";
    EXPECT_EQ(goat->tag(), "character");
    EXPECT_EQ(father->position(), (Vec3{-3, 4, 0}));
    EXPECT_FALSE(hud->activeSelf());

    // The subclass refines the prefab's base component field by field: still one component.
    ASSERT_EQ(father->getComponents<LoaderBase>().size(), 1u);
    // Asks for the base type and then checks the real one: the instance's subclass has taken the
    // place of the prefab's component, and a look-up by base still finds it.
    auto* kind = dynamic_cast<LoaderKind*>(father->getComponent<LoaderBase>());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->typeName(), "LoaderKind");
    EXPECT_EQ(kind->weight, 100);
    EXPECT_EQ(kind->extra, 7);
    EXPECT_EQ(kind->speed, 1.5f) << "fields the instance leaves alone keep the prefab's value";
    // Text with template variables filled in: the same prefab gives "Goat the goat" on the other
    // instance.
    EXPECT_EQ(kind->title, "Father the father");
    EXPECT_EQ(kind->seats, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(kind->steps.size(), 2u);
    EXPECT_EQ(kind->steps[0].kind, StepKind::Row);
    EXPECT_EQ(kind->steps[0].count, 2);
    EXPECT_EQ(kind->steps[1].kind, StepKind::Wait);
    EXPECT_EQ(kind->steps[1].who, "father");
    ASSERT_NE(father->getComponent<BoxCollider2D>(), nullptr);
    EXPECT_EQ(father->getComponent<BoxCollider2D>()->size, (Vec2{1, 2}));

    // "@Body" is relative to the prefab's own root; "@/Hud" to the outermost template.
    EXPECT_EQ(kind->home.get(), father->find("Body"));
    // Loaded on its own, the character prefab is itself the outermost template and has no Hud, so
    // this same reference is a fault there; one of the broken cases covers that.
    EXPECT_EQ(kind->hud.get(), hud);
    // Climbs two parents from Father, to Shore1 and then to Level, and goes down to Hud from
    // there.
    EXPECT_EQ(kind->up.get(), hud);
    EXPECT_EQ(father->find("Body")->getComponent<SpriteRenderer>()->sprite, "characters/father");

    auto* plain = goat->getComponent<LoaderBase>();
    ASSERT_NE(plain, nullptr);
    // The refinement belongs to the father's instance only; the goat keeps the prefab's plain
    // component.
    EXPECT_EQ(dynamic_cast<LoaderKind*>(plain), nullptr);
    EXPECT_EQ(plain->weight, 50);
    EXPECT_EQ(plain->title, "Goat the goat");
    EXPECT_EQ(plain->home.get(), goat->find("Body"));
    EXPECT_EQ(goat->find("Body")->getComponent<SpriteRenderer>()->sprite, "characters/goat");

    auto* link = level->getComponent<LoaderLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->self.get(), level);
    EXPECT_EQ(link->father.get(), father);
    EXPECT_EQ(link->fatherBase.get(), kind);
    EXPECT_EQ(link->fatherKind.get(), kind);
    EXPECT_EQ(link->anyOnHud.get(), hud->getComponent<Button>());

    // Components wake only once everything is wired.
    EXPECT_EQ(awakes(), 2);
    // False here would mean that awake ran before the references were resolved.
    EXPECT_TRUE(kind->wiredAtAwake);
    EXPECT_TRUE(plain->wiredAtAwake);

    // The Hud is built inactive, so it is switched on before its Button is clicked.
    hud->setActive(true);
    hud->getComponent<Button>()->click();
    // One click runs both entries of the button: SetWeight turns the father's 100 into 5, and Ping
    // reaches the goat.
    EXPECT_EQ(kind->weight, 5);
    EXPECT_EQ(plain->calls, "Ping;");
}

TEST_F(Loader, EachInstantiationBuildsItsOwnObjects) {
    Object* a = world->instantiate("loader/level");
    Object* b = world->instantiate("loader/level");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    auto* la = a->getComponent<LoaderLink>();
    auto* lb = b->getComponent<LoaderLink>();
    // A reference must lead into its own copy. Were wiring shared between instantiations, both
    // links could name the same father.
    EXPECT_EQ(la->father.get(), a->find("Shore1/Father"));
    EXPECT_EQ(lb->father.get(), b->find("Shore1/Father"));
    EXPECT_EQ(world->topLevel().size(), 2u);
}

struct BrokenCase {
    // Becomes the last part of the test's name in GoogleTest, so it must be unique in the suite
    // and made of letters, digits and underscores.
    const char* name;
    // Given without the extension; the messages show it with ".json" added.
    const char* path;
    // The whole message, or (when `exact` is false) text it must contain after the file.
    std::string message;
    bool exact = true;
};

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Inherits the fixture's reset, so a case starts with an empty scene, an empty log and a count of
// zero.
class BrokenTemplate : public Loader, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplate, FailsWithOneMessageAndBuildsNothing) {
    const BrokenCase& c = GetParam();
    std::string message;
    try {
        world->instantiateOrThrow(c.path);
        // Records the failure without leaving the test, so the checks below still run, on an empty
        // message.
        ADD_FAILURE() << c.path << " loaded";
    } catch (const LoadError& e) {
        message = e.what();
    }
    if (c.exact) {
        EXPECT_EQ(message, c.message);
    } else {
        // A loose case must still name the file that was asked for. For a "use" of a missing
        // template that is the file containing the "use", not the one that could not be found.
        EXPECT_NE(message.find(std::string(c.path) + ".json: "), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_TRUE(world->topLevel().empty()) << "nothing of a faulty template is built";
    EXPECT_EQ(awakes(), 0);

    // The non-throwing form returns null and logs the same message once.
    EXPECT_EQ(world->instantiate(c.path), nullptr);
    // Exactly one line also shows that the throwing call above logged nothing, as the log has not
    // been cleared in between.
    ASSERT_EQ(world->log().lines().size(), 1u);
    EXPECT_NE(world->log().lines()[0].find(message), std::string::npos) << world->log().lines()[0];
    EXPECT_TRUE(world->topLevel().empty());
    // A component left behind and merely waiting to wake would do so in this frame and raise the
    // count.
    world->step();
    EXPECT_EQ(awakes(), 0);
}

// The numeric cases sit just past different limits. 4294967346 is 2^32 + 50, so cutting it to 32
// bits would quietly give a believable weight of 50. 1e+300 fits a double but not a float, so it
// parses and is refused by the field. 1e999 exceeds a double too and already fails in the parser.
// A fault inside a used prefab is reported with the prefab's file but the instance's place in the
// tree, Root/Father.
INSTANTIATE_TEST_SUITE_P(
    Loader, BrokenTemplate,
    ::testing::Values(
        BrokenCase{
            "UnknownComponentType", "loader/broken/unknown_type",
            "loader/broken/unknown_type.json: Root/Boat: unknown component type \"NoSuchThing\""},
        BrokenCase{"UnknownField", "loader/broken/unknown_field",
                   "loader/broken/unknown_field.json: Root/Boat: LoaderBase.wieght: unknown field "
                   "of LoaderBase"},
        BrokenCase{"WrongType", "loader/broken/wrong_type",
                   "loader/broken/wrong_type.json: Root/Boat: LoaderBase.weight: expected an "
                   "integer, got \"heavy\""},
        BrokenCase{"WrongListElement", "loader/broken/wrong_list_element",
                   "loader/broken/wrong_list_element.json: Root/Boat: LoaderBase.seats: [1]: "
                   "expected an integer, "
                   "got \"two\""},
        BrokenCase{"WrongEnumInRecord", "loader/broken/wrong_record_field",
                   "loader/broken/wrong_record_field.json: Root/Boat: LoaderBase.steps: [0]: kind: "
                   "expected one of "
                   "Row, Wait, got \"Fly\""},
        BrokenCase{
            "DanglingObjectRef", "loader/broken/dangling_object",
            "loader/broken/dangling_object.json: Root/Boat: LoaderBase.home: dangling reference "
            "@Fine/Nowhere: no object \"Nowhere\" under Root/Fine"},
        BrokenCase{"DanglingComponentRef", "loader/broken/dangling_component",
                   "loader/broken/dangling_component.json: Root/Boat: LoaderLink.fatherBase: "
                   "dangling reference "
                   "@Fine: Root/Fine has no LoaderBase component"},
        BrokenCase{"OuterRefOutsideItsLevel", "loader/prefabs/character",
                   "loader/prefabs/character.json: Character: LoaderBase.hud: dangling reference "
                   "@/Hud: no object \"Hud\" under Character\n"
                   "loader/prefabs/character.json: Character: LoaderBase.up: dangling reference "
                   "@../../Hud: no parent above Character"},
        BrokenCase{"FaultInAPrefabNamesItAndTheInstance",
                   "loader/broken/uses_broken_prefab",
                   "loader/broken/bad_prefab.json: Root/Father: LoaderBase.speed: expected a "
                   "number, got \"fast\""},
        BrokenCase{"ButtonCallsAMissingOperation", "loader/broken/button_missing_op",
                   "loader/broken/button_missing_op.json: Root/Play: Button.onClick: [0]: "
                   "LoaderBase has no "
                   "operation \"Jump\""},
        BrokenCase{"ButtonPassesTheWrongArgument", "loader/broken/button_wrong_arg",
                   "loader/broken/button_wrong_arg.json: Root/Play: Button.onClick: [1]: "
                   "LoaderBase.SetWeight takes "
                   "an integer argument"},
        BrokenCase{"ButtonLeavesOutTheArgument", "loader/broken/button_missing_arg",
                   "loader/broken/button_missing_arg.json: Root/Play: Button.onClick: [0]: "
                   "LoaderBase.SetWeight "
                   "takes an integer argument"},
        BrokenCase{"ButtonPassesAnArgumentToNone", "loader/broken/button_extra_arg",
                   "loader/broken/button_extra_arg.json: Root/Play: Button.onClick: [0]: "
                   "LoaderBase.Ping takes no "
                   "argument"},
        BrokenCase{"IntegerOutOfRange", "loader/broken/integer_out_of_range",
                   "loader/broken/integer_out_of_range.json: Root/Boat: LoaderBase.weight: expected an integer "
                   "from -2147483648 to 2147483647, got 4294967346"},
        BrokenCase{"FloatTooLarge", "loader/broken/float_too_large",
                   "loader/broken/float_too_large.json: Root/Boat: LoaderBase.speed: expected a finite number, "
                   "got 1e+300"},
        BrokenCase{"PositionTooLarge", "loader/broken/position_too_large",
                   "loader/broken/position_too_large.json: Root/Boat: \"position\": expected [x, y, z] of finite "
                   "numbers, got [0,1e+300,0]"},
        BrokenCase{"NumberBeyondAnyType", "loader/broken/number_overflow", "number overflow parsing '1e999'", false},
        BrokenCase{"UndeclaredTemplateVariable", "loader/broken/undeclared_var",
                   "loader/broken/undeclared_var.json: Root/Shore1/Girl: \"vars\": loader/prefabs/character has "
                   "no variable \"lok\""},
        BrokenCase{"NameNotAText", "loader/broken/name_not_text",
                   "loader/broken/name_not_text.json: Root/?: \"name\": expected a text, got {\"first\":\"Boat\"}"},
        // A value of the wrong JSON type anywhere in the tree, each named where it stands.
        BrokenCase{"WrongTypesInTheTree", "loader/broken/wrong_tree_types",
                   "loader/broken/wrong_tree_types.json: Root/Boat: \"active\": expected true or false, got \"yes\"\n"
                   "loader/broken/wrong_tree_types.json: Root/Boat: \"components\": expected a list, got "
                   "{\"type\":\"LoaderBase\"}\n"
                   "loader/broken/wrong_tree_types.json: Root/?: expected an object, got 7\n"
                   "loader/broken/wrong_tree_types.json: Root/Shore: \"children\": expected a list, got "
                   "{\"name\":\"Inner\"}\n"
                   "loader/broken/wrong_tree_types.json: Root/Girl: \"vars\": expected an object, got [\"girl\"]"},
        BrokenCase{"NestedTooDeeply", "loader/broken/too_deep",
                   "loader/broken/too_deep.json: nested more than 200 levels deep (objects and lists)"},
        // Every fault of a file, one line each: the objects' faults first, then the field values'.
        BrokenCase{"SeveralFaultsAllReported", "loader/broken/several_faults",
                   "loader/broken/several_faults.json: Root/Cart: \"tag\": expected a text, got 7\n"
                   "loader/broken/several_faults.json: Root/Cart: unknown component type \"NoSuchThing\"\n"
                   "loader/broken/several_faults.json: Root/Boat: LoaderBase.speed: expected a number, got "
                   "\"fast\"\n"
                   "loader/broken/several_faults.json: Root/Boat: LoaderBase.weight: expected an integer, got "
                   "\"heavy\""},
        BrokenCase{"MalformedJson", "loader/broken/malformed", "malformed JSON", false},
        BrokenCase{"MissingFile", "loader/no_such_template", "no such file", false},
        // A "use" of a missing template names the file and object that use it.
        BrokenCase{"UseOfAMissingTemplate", "loader/broken/uses_missing_prefab", "Root/Shore1/Father", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Deep enough to overflow the stack of any recursive reader: refused with a message instead.
TEST_F(Loader, HundredThousandNestedChildrenAreRefusedNotACrash) {
    TempDir content;
    std::string deep;
    // One round opens an object and a list, two levels of nesting, so the limit of 200 is passed
    // at the 101st object out of 100000.
    for (int i = 0; i < 100000; ++i) deep += "{\"name\": \"A\", \"children\": [";
    // Closes what the first loop opened, so the text is well-formed and its depth is the only
    // thing to refuse.
    for (int i = 0; i < 100000; ++i) deep += "]}";
    { std::ofstream(content.path / "deep.json") << deep; }
    // Replaces the fixture's world by one that reads from the temporary folder. The file is
    // complete by now, as the unnamed stream closed at the end of its statement.
    makeWorld(content.path);
    try {
        world->instantiateOrThrow("deep");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), "deep.json: nested more than 200 levels deep (objects and lists)");
    }
    EXPECT_TRUE(world->topLevel().empty());
}

TEST_F(Loader, MalformedJsonNamesTheLine) {
    try {
        world->instantiateOrThrow("loader/broken/malformed");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

TEST_F(Loader, AFaultyTemplateUnderAParentLeavesTheSceneAsItWas) {
    Object& holder = world->createObject("Holder");
    ASSERT_NE(world->instantiate("loader/level", &holder), nullptr);
    EXPECT_EQ(world->instantiate("loader/broken/dangling_object", &holder), nullptr);
    // The one child is the level loaded just before: a failed load must neither add to the parent
    // nor remove what it already holds.
    EXPECT_EQ(holder.childCount(), 1u);
    // Both awakes come from the good level, so the faulty template woke nothing.
    EXPECT_EQ(awakes(), 2);
}

}  // namespace
}  // namespace fl::test
