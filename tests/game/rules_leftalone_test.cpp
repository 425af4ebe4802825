#include <gtest/gtest.h>

#include "game/rules/HuntersandSheepGameOver.hpp"
#include "game/rules/TraitorScript.hpp"
#include "game/rules/dogaandpigsGameover.hpp"
#include "game/rules/lionandfoxGameover.hpp"
#include "rules_bench.hpp"

namespace fl::test {
namespace {

using Places = std::initializer_list<std::pair<const char*, At>>;

struct Traitor : RuleBench {
    TraitorScript* r = nullptr;
    void make(bool traitor2InPeople = false) {
        named("levels/Level24");
        for (auto* n : {"Guard1", "Guard2", "Guard3", "Traitor1", "Traitor2"}) add(n);
        r = &rule<TraitorScript>();
        r->traitors = refs({"Traitor1", "Traitor2"});
        r->people = traitor2InPeople ? refs({"Guard1", "Guard2", "Traitor2"}) : refs({"Guard1", "Guard2", "Guard3"});
        r->Cloud = Ref<Object>(cloud);
        begin();
    }
};

TEST_F(Traitor, APersonAloneWithATraitorLosesAndAWitnessPrevents) {
    struct Case {
        const char* what;
        Places places;
        bool lost;
    };
    const Case cases[] = {
        {"guard with traitor 1, nobody else", {{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}}, true},
        {"a second guard witnesses", {{"Guard1", At::Bank2}, {"Guard2", At::Bank2}, {"Traitor1", At::Bank2}}, false},
        {"passengers count on the arrival bank", {{"Guard1", At::Boat2}, {"Traitor1", At::Boat2}}, true},
        {"a witness on the arrival bank covers the boat", {{"Guard1", At::Boat2}, {"Traitor1", At::Boat2}, {"Guard2", At::Bank2}}, false},
        {"no traitor on the bank", {{"Guard1", At::Bank2}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make();
        // Everybody not named stays on bank 1 with plenty of witnesses there.
        r->traitors = refs({"Traitor1"});
        for (auto& [n, a] : c.places) put(n, a);
        EXPECT_EQ(arrive() == GameStates::FailedState, c.lost);
        if (c.lost) {
            EXPECT_EQ(reason(), "A guard was left alone with Traitor 1, with no other guard as a witness.");
        }
        TearDown();
    }
}

TEST_F(Traitor, EveryTraitorOnTheBankRunsAndTheFirstNamesTheReason) {
    make();
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}, {"Traitor2", At::Bank2}});
    int sounds = audio().count("Failed_State");
    movboat::OnBoatMoved.raise();
    EXPECT_FALSE(obj("RowButton").activeSelf());
    EXPECT_FALSE(obj("Guard1").getComponent<BoxCollider2D>()->enabled()) << "the victim cannot be tapped while it plays";
    EXPECT_TRUE(anim("Traitor1").getBool("isrunning"));
    EXPECT_TRUE(anim("Traitor2").getBool("isrunning"));
    EXPECT_TRUE(logged("levels/Level24GameoverTraitor1"));
    wait(2.1);
    EXPECT_TRUE(approximatelyEqual(cloud->position(), obj("Guard1").position()));
    EXPECT_TRUE(obj("Guard1").getComponent<BoxCollider2D>()->enabled());
    EXPECT_NE(GameManager::GetState(), GameStates::FailedState);
    wait(2.1);
    EXPECT_EQ(GameManager::GetState(), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds + 2) << "one game-over step per runner";
}

TEST_F(Traitor, ATraitorListedAmongThePeopleWitnessesAgainstAnEarlierOne) {
    make(true);
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}, {"Traitor2", At::Bank2}, {"Guard3", At::Bank1}});
    EXPECT_EQ(arrive(), GameStates::playstate);
}

TEST_F(Traitor, TheLatchIgnoresLaterCrossingsOfTheAttempt) {
    make();
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    ASSERT_EQ(arrive(), GameStates::FailedState);
    EXPECT_TRUE(r->gameOver);
    GameManager::instance->SetState(GameStates::playstate);
    debugLog().clear();
    arrange({{"Guard2", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::playstate);
    EXPECT_FALSE(logged(std::string(60, '=')));
}

struct Hunters : RuleBench {
    HuntersandSheepGameOver* r = nullptr;
    void make() {
        named("levels/Level9");
        for (auto* n : {"Hunter1", "Hunter2", "Goat1", "Goat2"}) add(n);
        r = &rule<HuntersandSheepGameOver>();
        r->Hunters = refs({"Hunter1", "Hunter2"});
        r->goat = refs({"Goat1", "Goat2"});
        r->Cloud = Ref<Object>(cloud);
        r->gameOver = true;  // cleared when it starts
        begin();
    }
};

TEST_F(Hunters, AGoatWithExactlyOneHunterLoses) {
    struct Case {
        const char* what;
        Places places;
        bool lost;
    };
    const Case cases[] = {
        {"one hunter with a goat", {{"Hunter1", At::Bank2}, {"Goat1", At::Bank2}}, true},
        {"two hunters with a goat", {{"Hunter1", At::Bank2}, {"Hunter2", At::Bank2}, {"Goat1", At::Bank2}}, false},
        {"goats without hunters", {{"Goat1", At::Bank2}, {"Goat2", At::Bank2}}, false},
        {"a hunter and a goat arriving in the boat", {{"Hunter1", At::Boat2}, {"Goat2", At::Boat2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make();
        EXPECT_FALSE(r->gameOver);
        for (auto& [n, a] : c.places) put(n, a);
        EXPECT_EQ(arrive() == GameStates::FailedState, c.lost);
        if (c.lost) {
            EXPECT_EQ(reason(), "A goat was left with a single hunter.");
            EXPECT_TRUE(logged("Game Over: A traitor is left alone with another person."));
        }
        TearDown();
    }
}

TEST_F(Hunters, TheReasonIsWrittenOnlyInTheGameOverStepWithoutASound) {
    make();
    arrange({{"Hunter1", At::Bank2}, {"Goat1", At::Bank2}});
    int sounds = audio().count("Failed_State");
    movboat::OnBoatMoved.raise();
    EXPECT_TRUE(r->gameOver);
    EXPECT_TRUE(anim("Hunter1").getBool("isrunning"));
    EXPECT_FALSE(logged("levels/Level9Gameover"));
    wait(4.2);
    EXPECT_TRUE(logged("levels/Level9Gameover"));
    EXPECT_EQ(GameManager::GetState(), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds);
}

struct Groups : RuleBench {
    void make(bool lion) {
        named(lion ? "levels/Level12" : "levels/Level11");
        if (lion) {
            add("Lion");
            for (auto* n : {"Fox", "Rabbit", "Keeper"}) add<NewBehaviourScript>(n);
            obj("Fox").getComponent<NewBehaviourScript>()->Notcompatible = {{refs({"Lion"})}};
            obj("Rabbit").getComponent<NewBehaviourScript>()->Notcompatible = {{refs({"Fox"})}};
            obj("Keeper").getComponent<NewBehaviourScript>()->Notcompatible = {{{}}};
            rule<lionandfoxGameover>().people = refs({"Fox", "Rabbit", "Keeper"});
        } else {
            add("Dog1");
            add("Dog2");
            for (auto* n : {"Pig1", "Pig2"}) {
                add<NewBehaviourScript>(n).Notcompatible = {{refs({"Dog1", "Dog2"})}};
            }
            auto& r = rule<dogaandpigsGameover>();
            r.people = refs({"Pig1", "Pig2"});
            r.cloud = Ref<Object>(cloud);
        }
        begin();
    }
};

// Place test: the boat is a place of its own.
TEST_F(Groups, DogsAndPigsJudgeEachPlaceWithTheBoatOnItsOwn) {
    struct Case {
        const char* what;
        Places places;
        const char* reason;  // empty: no loss
    };
    const Case cases[] = {
        {"a pig with one dog on a bank", {{"Pig1", At::Bank2}, {"Dog1", At::Bank2}}, "Pig 1 was left with just one dog, and no other dog was there to hold it back."},
        {"both dogs hold each other back", {{"Pig1", At::Bank2}, {"Dog1", At::Bank2}, {"Dog2", At::Bank2}}, ""},
        {"pig and dog in the boat, the other dog ashore", {{"Pig2", At::Boat2}, {"Dog1", At::Boat2}, {"Dog2", At::Bank2}}, "Pig 2 was left with just one dog, and no other dog was there to hold it back."},
        {"split between boat and bank", {{"Pig1", At::Boat2}, {"Dog1", At::Bank2}, {"Dog2", At::Bank2}, {"Pig2", At::Bank2}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make(false);
        // Bank 1 keeps both dogs together unless moved.
        for (auto& [n, a] : c.places) put(n, a);
        EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
        if (*c.reason) {
            EXPECT_EQ(reason(), c.reason);
        }
        TearDown();
    }
}

TEST_F(Groups, LionAndFoxNeedAnyOtherListedPersonAsWitness) {
    struct Case {
        const char* what;
        Places places;
        const char* reason;
    };
    const Case cases[] = {
        {"fox with the lion", {{"Fox", At::Bank2}, {"Lion", At::Bank2}, {"Rabbit", At::Bank1}, {"Keeper", At::Bank1}}, "The lion caught the fox: they were together without the keeper."},
        {"the keeper is there", {{"Fox", At::Bank2}, {"Lion", At::Bank2}, {"Keeper", At::Bank2}, {"Rabbit", At::Bank1}}, ""},
        {"rabbit and fox in the boat, keeper ashore", {{"Fox", At::Boat2}, {"Rabbit", At::Boat2}, {"Keeper", At::Bank2}, {"Lion", At::Bank1}}, "The fox caught the rabbit: they were together without the keeper."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make(true);
        for (auto& [n, a] : c.places) put(n, a);
        int sounds = audio().count("Failed_State");
        EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
        if (*c.reason) {
            EXPECT_EQ(reason(), c.reason);
            EXPECT_EQ(audio().count("Failed_State"), sounds + 1);
            EXPECT_FALSE(obj("RowButton").activeSelf());
        }
        TearDown();
    }
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

TEST_F(Traitor, ARuleDisabledAndEnabledAgainStaysDetached) {
    make();
    r->setEnabled(false);
    r->setEnabled(true);
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::playstate);
}

TEST_F(Traitor, AReasonWithoutTranslationLeavesTheLabelEmptyAndIsStillLogged) {
    make();
    named("levels/NoSuchLevel");
    GameManager::instance->GOReason("stale");
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::FailedState);
    EXPECT_EQ(reason(), "");
    auto& lines = debugLog().lines();
    auto it = std::find(lines.begin(), lines.end(), std::string(60, '='));
    ASSERT_NE(it, lines.end());
    ASSERT_LT(it + 2, lines.end());
    EXPECT_EQ(*(it + 1), "levels/NoSuchLevelGameoverTraitor1");
    EXPECT_EQ(*(it + 2), "");
}

}  // namespace
}  // namespace fl::test
