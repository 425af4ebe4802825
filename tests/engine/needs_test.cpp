#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/resources.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// A manager, one kind of it, and components that work through managers: one of its own
// declaring, one whose every kind shares the needs of its class.
class NeedsKeeper : public Component {};
class NeedsKeeperKind : public NeedsKeeper {};
class NeedsOther : public Component {};

class NeedsUser : public Component {
public:
    Ref<NeedsKeeper> keeper;
    Ref<NeedsOther> other;
    bool foundAtAwake = false;
    void awake() override { foundAtAwake = keeper && other; }
};

class NeedsFrame : public Component {
public:
    template <class C>
    static void sharedNeeds(TypeBuilder<C>& t) {
        t.needs(&NeedsFrame::keeper);
    }
    Ref<NeedsKeeper> keeper;
};
class NeedsFrameKind : public NeedsFrame {};

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

FL_REGISTER(NeedsKeeper, "", [](auto&) {});
FL_REGISTER(NeedsKeeperKind, "NeedsKeeper", [](auto&) {});
FL_REGISTER(NeedsOther, "", [](auto&) {});
FL_REGISTER(NeedsUser, "", [](auto& t) {
    t.needs(&NeedsUser::keeper);
    t.needs(&NeedsUser::other);
});
FL_REGISTER(NeedsFrameKind, "", [](auto&) {});
const bool registered =
    (flRegister_NeedsKeeper(), flRegister_NeedsKeeperKind(), flRegister_NeedsOther(),
     flRegister_NeedsUser(), flRegister_NeedsFrameKind(), true);

struct Needs : WorldFixture {
    TempDir content;
    void SetUp() override {
        write("scene", R"({"name": "Scene", "children": [
            {"name": "Managers", "components": [{"type": "NeedsKeeperKind"}, {"type": "NeedsOther"}]},
            {"name": "Hud", "components": [{"type": "NeedsUser"}]}]})");
        write("level", R"({"name": "Level", "children": [
            {"name": "Boat", "components": [{"type": "NeedsUser"}, {"type": "NeedsFrameKind"}]}]})");
        write("alone", R"({"name": "Alone", "children": [
            {"name": "Boat", "components": [{"type": "NeedsFrameKind"}]}]})");
        makeWorld(content.path);
        world->log().clear();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(content.path / (name + ".json")) << text;
    }
    template <class T>
    T& on(const char* path) {
        Object* o = world->find(path, false);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<T>();
    }
};

// A template whose components need what neither it nor the scene has is refused whole, each
// missing manager named once with the object and the component that needs it.
TEST_F(Needs, ALevelWithoutItsManagersIsRefusedNamingObjectAndManager) {
    try {
        world->instantiateOrThrow("level");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "level.json: Level/Boat: NeedsUser needs NeedsKeeper, which neither the scene "
                  "nor this file has\n"
                  "level.json: Level/Boat: NeedsUser needs NeedsOther, which neither the scene nor "
                  "this file has\n"
                  "level.json: Level/Boat: NeedsFrameKind needs NeedsKeeper, which neither the "
                  "scene nor this file "
                  "has");
    }
    EXPECT_TRUE(world->topLevel().empty()) << "nothing of it is built";
    EXPECT_THROW(world->resources().check(*world, "alone"), LoadError)
        << "check refuses it as loading does";
}

// The scene brings its own managers (a kind of one serves); a level finds them in the scene.
// Both have them before anything wakes.
TEST_F(Needs, ManagersAreFoundOnceBeforeAnythingWakes) {
    ASSERT_NE(world->instantiate("scene"), nullptr);
    auto& hud = on<NeedsUser>("Scene/Hud");
    auto& keeper = on<NeedsKeeperKind>("Scene/Managers");
    EXPECT_EQ(hud.keeper.get(), &keeper);
    EXPECT_TRUE(hud.foundAtAwake) << "a manager later in the same file is there at wake";

    EXPECT_NO_THROW(world->resources().check(*world, "level"));
    ASSERT_NE(world->instantiate("level"), nullptr);
    auto& user = on<NeedsUser>("Level/Boat");
    EXPECT_TRUE(user.foundAtAwake);
    EXPECT_EQ(user.other.get(), &on<NeedsOther>("Scene/Managers"));
    EXPECT_EQ(on<NeedsFrameKind>("Level/Boat").keeper.get(), &keeper)
        << "the needs its class shares";
    EXPECT_TRUE(world->log().lines().empty());
}

// A component added by code finds its managers in the scene as it is; one the scene lacks is
// an error line naming it, not a silent gap.
TEST_F(Needs, AComponentAddedByCodeFindsThemOrSaysWhichAreMissing) {
    Object& early = world->createObject("Early");
    early.addComponent<NeedsUser>();
    ASSERT_EQ(world->log().lines().size(), 1u);
    EXPECT_NE(world->log().lines()[0].find(
                  "Early: NeedsUser needs NeedsKeeper, NeedsOther, which the scene does not have"),
              std::string::npos)
        << world->log().lines()[0];

    ASSERT_NE(world->instantiate("scene"), nullptr);
    auto* late = world->createObject("Late").addComponent<NeedsUser>();
    EXPECT_TRUE(late->foundAtAwake);
    EXPECT_EQ(world->log().lines().size(), 1u);
}

}  // namespace
}  // namespace fl::test
