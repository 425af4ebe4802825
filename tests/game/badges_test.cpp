// The badges say what the rules read: a wrong one misleads the player into a loss. Each
// character of the timed levels shows its own crossing time, each thief the colour of the bag
// he owns, each child its mother's family.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/sprite_renderer.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/rules/ObjectGo.hpp"
#include "game/world/NewBehaviourScript.hpp"
#include "game/world/Timetaken.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct RuleBadges : GameFixture {
    void open(int level) {
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
    }
    // The picture of a character's badge, or empty when it has none.
    static std::string badge(const Object& character, const std::string& name) {
        for (auto* c : character.children())
            if (c->name() == name)
                if (auto* s = c->getComponent<SpriteRenderer>()) return s->sprite;
        return "";
    }
    // The colour word of a badge picture: "art/badges/coin8_red" -> "red".
    static std::string colourOf(const std::string& sprite) {
        return sprite.substr(sprite.rfind('_') + 1);
    }
};

TEST_F(RuleBadges, EachCharacterOfTheTimedLevelsShowsItsOwnCrossingTime) {
    for (int level : {6, 22}) {
        SCOPED_TRACE("level " + std::to_string(level));
        open(level);
        int timed = 0;
        for (auto& c : hint().gamechar) {
            auto* t = c ? c->getComponent<Timetaken>() : nullptr;
            if (!t) continue;
            ++timed;
            EXPECT_EQ(badge(*c, "TimeBadge"), "art/badges/time" + std::to_string(t->timetaken))
                << c->name();
        }
        EXPECT_EQ(timed, level == 6 ? 4 : 5);
    }
}

TEST_F(RuleBadges, EachThiefWearsTheColourOfTheBagHeOwns) {
    open(14);
    auto* rule = level().getComponent<ObjectGo>();
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->people.size(), rule->objects.size());
    std::set<std::string> colours;
    for (std::size_t i = 0; i < rule->people.size(); ++i) {
        const Object& thief = *rule->people[i];
        const Object& bag = *rule->objects[i];
        std::string owner = badge(thief, "OwnerBadge");
        ASSERT_FALSE(owner.empty()) << thief.name();
        EXPECT_EQ(colourOf(owner), colourOf(badge(bag, "ValueBadge")))
            << thief.name() << " and " << bag.name();
        colours.insert(colourOf(owner));
    }
    EXPECT_EQ(colours.size(), rule->people.size()) << "the thieves look alike";
}

TEST_F(RuleBadges, EachChildShowsItsMothersFamily) {
    open(15);
    std::set<std::string> families;
    int children = 0;
    for (auto& c : hint().gamechar) {
        auto* kid = c ? c->getComponent<NewBehaviourScript>() : nullptr;
        if (!kid) continue;
        ++children;
        ASSERT_EQ(kid->saviour.size(), 1u) << c->name();
        std::string family = badge(*c, "FamilyBadge");
        EXPECT_FALSE(family.empty()) << c->name();
        EXPECT_EQ(family, badge(*kid->saviour[0], "FamilyBadge"))
            << c->name() << " and " << kid->saviour[0]->name();
        families.insert(family);
    }
    EXPECT_EQ(children, 4);
    EXPECT_EQ(families.size(), 2u) << "the two families look alike";
}

}  // namespace
}  // namespace fl::test
