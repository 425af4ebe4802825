#pragma once
// A level built in code inside the real game: two banks, a boat with seat anchors, characters
// placed directly (parent and side flag), and the boat's arrival raised by hand.
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/NewBehaviourScript.hpp"
#include "game/world/movboat.hpp"
#include "game_fixture.hpp"

namespace fl::test {

enum class At { Bank1, Bank2, Boat1, Boat2 };  // BoatN: seated, the boat lying at bank N

struct RuleBench : GameFixture {
    Object* level = nullptr;
    Object* shore1 = nullptr;
    Object* shore2 = nullptr;
    Object* boat = nullptr;
    Object* cloud = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        log().clear();
        build(2);
    }
    void build(int seats) {
        level = &world().createObject("RuleLevel");
        shore1 = &world().createObject("Shore1", level);
        shore2 = &world().createObject("Shore2", level);
        shore1->setPosition({-1.1f, -2, 0});
        shore2->setPosition({1.1f, -2, 0});
        boat = &world().createObject("Boat", level);
        boat->setTag("boat");
        for (int i = 0; i < seats; ++i) world().createObject("Seat" + std::to_string(i), boat).setTag("Bpos");
        cloud = &world().createObject("Cloud", level);
        cloud->setPosition({0, 30, 0});
        named("levels/Level4");
        GameManager::instance(world())->SetState(GameStates::playstate);
    }
    // The level whose texts the reasons are looked up in.
    void named(const std::string& levelName) { levelmanager1::instance(world())->levelName = levelName; }

    template <class K = CharacterMovement>
    K& add(const std::string& name, float x = -3) {
        Object& o = world().createObject(name, shore1);
        o.setPosition({x, -2, 0});
        auto* c = o.addComponent<K>();
        o.addComponent<BoxCollider2D>();
        c->animator = Ref<Animator>(o.addComponent<Animator>());
        c->ground1 = Ref<Object>(shore1);
        c->ground2 = Ref<Object>(shore2);
        c->boat = Ref<Object>(boat);
        return *c;
    }
    template <class R>
    R& rule() {
        return *level->addComponent<R>();
    }
    // Lets the components start; arrangements are placed after that.
    void begin() { frames(1); }

    Ref<Object> ref(const std::string& name) { return Ref<Object>(&obj(name)); }
    CharacterList refs(std::initializer_list<const char*> names) {
        CharacterList l;
        for (auto* n : names) l.push_back(ref(n));
        return l;
    }
    void put(const std::string& name, At at) {
        Object& c = obj(name);
        Object* parent = at == At::Bank1 ? shore1 : at == At::Bank2 ? shore2 : boat;
        c.setParent(parent);
        c.getComponent<CharacterMovement>()->charatshor1 = at == At::Bank1 || at == At::Boat1;
    }
    void arrange(std::initializer_list<std::pair<const char*, At>> places) {
        for (auto& [n, a] : places) put(n, a);
    }
    // The boat arrives; then the rule's scene plays out.
    GameStates arrive(double settle = 6.0) {
        movboat::OnBoatMoved.in(world()).raise();
        wait(settle);
        return GameManager::GetState(world());
    }
    std::string reason() { return GameManager::instance(world())->Goreason ? GameManager::instance(world())->Goreason->text : "?"; }
    Animator& anim(const std::string& name) { return comp<Animator>(name); }
    bool logged(const std::string& line) { return log().contains(line); }
};

// A table of cases runs as one test per row, each on a fresh level: a fixture deriving from
// the bench and ::testing::WithParamInterface<Row>, a TEST_P, and
//   INSTANTIATE_TEST_SUITE_P(Rows, Suite, ::testing::ValuesIn(kRows), rowName<Row>);
// A row's test is named after its words: "a pig with one dog" runs as APigWithOneDog.
inline std::string testName(std::string_view words) {
    std::string out;
    bool up = true;
    for (char ch : words) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        up = false;
    }
    return out;
}
template <class Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return testName(info.param.what);
}

inline const char* name(At a) {
    switch (a) {
        case At::Bank1: return "bank 1";
        case At::Bank2: return "bank 2";
        case At::Boat1: return "boat at bank 1";
        case At::Boat2: return "boat at bank 2";
    }
    return "?";
}

}  // namespace fl::test
