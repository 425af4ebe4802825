// Outnumbering and protector rules.
#include <gtest/gtest.h>

#include "game/rules/Boysgirlswincondition.hpp"
#include "game/rules/Greaternowin.hpp"
#include "game/rules/Savior.hpp"
#include "game/rules/TwoMomGamOver.hpp"
#include "game/rules/archenimiesGO.hpp"
#include "game/rules/gretaernowin2.hpp"
#include "game/rules/twomomGame.hpp"
#include "rules_bench.hpp"

namespace fl::test {
namespace {

using Places = std::initializer_list<std::pair<const char*, At>>;

// Sets up the same five characters for either of two rules. Only gretaernowin2 is told about a
// Saviour; under Greaternowin, P is a bystander that belongs to no list. Tests call make()
// themselves, because the choice of rule comes from the test or its row.
struct Outnumber : RuleBench {
    void make(bool priest) {
        // The level name selects the sentences for the reason, so the same arrangement gives a
        // different text with and without the priest.
        named(priest ? "levels/Level18" : "levels/Level5");
        for (auto* n : {"M1", "M2", "C1", "C2", "P"}) add(n);
        if (priest) {
            auto& r = rule<gretaernowin2>();
            r.Saviour = refs({"P"});
            r.Dominant = refs({"C1", "C2"});
            r.Weak = refs({"M1", "M2"});
            r.cloud = Ref<Object>(cloud);
        } else {
            auto& r = rule<Greaternowin>();
            r.Dominant = refs({"C1", "C2"});
            r.Weak = refs({"M1", "M2"});
            r.cloud = Ref<Object>(cloud);
        }
        // The rule has to start before an arrival is raised, because it judges crossings only once
        // it is attached.
        begin();
    }
};

struct OutnumberBankRow {
    const char* what;
    bool priest;
    Places places;  // the rest stays on bank 1
    // An empty string means that the level must go on; otherwise this is the whole sentence
    // expected after the loss.
    const char* reason;
};
// Both banks are judged in each row. In "left behind on bank 1", M1 rows off and M2 stays with C1
// and C2, two against one on the left. In "a passenger counts on the arrival bank", C1 in the boat
// and C2 ashore make two against M1; without the passenger it would be one against one and no
// loss.
const OutnumberBankRow kOutnumberBankRows[] = {
    {"two against one on bank 2", false, {{"C1", At::Bank2}, {"C2", At::Bank2}, {"M1", At::Bank2}},
     "On the right bank, the cannibals outnumbered the missionaries."},
    {"equal numbers", false, {{"C1", At::Bank2}, {"M1", At::Bank2}}, ""},
    {"no weak one there", false, {{"C1", At::Bank2}, {"C2", At::Bank2}}, ""},
    {"a passenger counts on the arrival bank", false, {{"C1", At::Boat2}, {"C2", At::Bank2}, {"M1", At::Bank2}},
     "On the right bank, the cannibals outnumbered the missionaries."},
    {"left behind on bank 1", false, {{"M1", At::Boat2}}, "On the left bank, the cannibals outnumbered the missionaries."},
    {"the priest spares the bank", true, {{"C1", At::Bank2}, {"C2", At::Bank2}, {"M1", At::Bank2}, {"P", At::Bank2}}, ""},
    {"without the priest", true, {{"C1", At::Bank2}, {"C2", At::Bank2}, {"M1", At::Bank2}},
     "On the right bank, the cannibals outnumbered the missionaries and the priest was not there."},
};

struct OutnumberBank : Outnumber, ::testing::WithParamInterface<OutnumberBankRow> {};

TEST_P(OutnumberBank, MoreDominantThanWeakOnABankWithWeakOnesLoses) {
    const OutnumberBankRow& c = GetParam();
    make(c.priest);
    // Characters that a row does not name stay under the bank 1 object where add() created them,
    // so a row describes the left bank too.
    for (auto& [n, a] : c.places) put(n, a);
    // Compares two truth values, so a row fails both when an expected loss does not come and when
    // an unexpected one does. An empty reason begins with the terminating zero.
    EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
    if (*c.reason) {
        EXPECT_EQ(reason(), c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OutnumberBank, ::testing::ValuesIn(kOutnumberBankRows), rowName<OutnumberBankRow>);

TEST_F(Outnumber, EveryDominantOneRunsToTheNearestWeakOneTheEarlierOnATie) {
    make(false);
    arrange({{"C1", At::Bank2}, {"C2", At::Bank2}, {"M1", At::Bank2}, {"M2", At::Bank1}});
    obj("C1").setPosition({3, 0, 0});
    obj("M1").setPosition({4, 0, 0});
    auto* r = level->getComponent<Greaternowin>();
    put("M2", At::Bank2);
    obj("M2").setPosition({2, 0, 0});  // as near to C1 as M1: the earlier, M1, is chosen
    // The rule is asked directly, so the tie can be checked without playing a run. C1 is at x 3,
    // M1 at 4 and M2 at 2, each 1 away, and M1 comes first in Weak.
    EXPECT_EQ(r->GetMenPosition(&obj("C1"), false), &obj("M1"));
    // M2 has to leave again before the arrival: with it on bank 2 the count would be two against
    // two, and nobody would run.
    put("M2", At::Bank1);
    int sounds = audio().count("Failed_State");
    // Raised by hand, because arrive() waits for the scene to play out and the next checks need
    // its first moment.
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_FALSE(obj("RowButton").activeSelf());
    for (auto* d : {"C1", "C2"}) {
        EXPECT_TRUE(anim(d).getBool("isrunning")) << d;
        EXPECT_EQ(anim(d).getInteger("State"), 2) << d;
    }
    // Just past the end of the run, when the attack begins; the next wait brings the total to 3.2
    // seconds, past the failure at 3.
    wait(2.1);
    EXPECT_TRUE(anim("C1").hasTrigger("Attack"));
    EXPECT_EQ(anim("C1").getInteger("State"), 5);
    wait(1.1);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds + 2);
}

// The side flags say "swapped" as soon as the last crossing sets off; the win waits for the
// arrival, after the outnumbering rule has judged it.
TEST_F(RuleBench, BoysAndGirlsWinOnceOnTheArrivalThatSwapsTheGroups) {
    for (auto* n : {"B1", "B2", "G1", "G2"}) add(n);
    // The outnumbering rule runs beside the win condition. On the last arrival bank 2 holds two
    // boys and no girl, which is no loss, so the win can follow.
    auto& g = rule<Greaternowin>();
    g.Dominant = refs({"B1", "B2"});
    g.Weak = refs({"G1", "G2"});
    rule<Boysgirlswincondition>();
    begin();
    // One boy and one girl on each bank: nobody is outnumbered and the groups are not swapped, so
    // this arrival must change nothing.
    arrange({{"B1", At::Bank2}, {"B2", At::Bank1}, {"G1", At::Bank1}, {"G2", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::playstate);
    // The boy rows over, the last girl came back: still crossing, the side flags already say so.
    arrange({{"B2", At::Boat2}, {"G2", At::Bank1}});
    // Frames pass without an arrival being raised. A win condition that looked at the side flags
    // in every frame would declare the win here.
    frames(2);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::playstate) << "no win while the boat is under way";
    EXPECT_EQ(arrive(), GameStates::WinState);
    // The state is set back while the characters stay swapped, so only what the rule remembers can
    // hold back a second win.
    GameManager::instance(world())->SetState(GameStates::playstate);
    EXPECT_EQ(arrive(), GameStates::playstate) << "declared once per attempt";
}

// The protectors and enemies are kept on the threatened characters, and the rule gets just the
// list of those to watch. Goat has both parts: it is endangered by Wolf and is itself the danger
// to Cabbage.
struct Protect : RuleBench {
    void make() {
        named("levels/Level4");
        add("Farmer");
        add("Wolf");
        add<NewBehaviourScript>("Goat");
        add<NewBehaviourScript>("Cabbage");
        obj("Goat").getComponent<NewBehaviourScript>()->saviour = refs({"Farmer"});
        obj("Goat").getComponent<NewBehaviourScript>()->Notcompatible = {{refs({"Wolf"})}};
        obj("Cabbage").getComponent<NewBehaviourScript>()->saviour = refs({"Farmer"});
        obj("Cabbage").getComponent<NewBehaviourScript>()->Notcompatible = {{refs({"Goat"})}};
        auto& r = rule<Savior>();
        r.charachters = refs({"Goat", "Cabbage"});
        r.cloud = Ref<Object>(cloud);
        begin();
    }
};

struct ProtectSaviorRow {
    const char* what;
    Places places;
    const char* reason;
};
// In the first row Goat and Wolf are left on bank 1 without Farmer. In the third Wolf is on bank 1
// beside Farmer, so the pair on bank 2, Goat and Cabbage, decides the reason. In the second and
// fourth no threatened character is with its enemy unless Farmer is there.
const ProtectSaviorRow kProtectSaviorRows[] = {
    {"the farmer rows off with the cabbage", {{"Farmer", At::Boat2}, {"Cabbage", At::Boat2}},
     "The wolf ate the goat while the farmer was away."},
    {"the farmer stays with goat and wolf", {{"Cabbage", At::Bank2}}, ""},
    {"goat and cabbage arrive without the farmer", {{"Goat", At::Boat2}, {"Cabbage", At::Bank2}, {"Farmer", At::Bank1}},
     "The goat ate the cabbage while the farmer was away."},
    {"farmer and goat arrive together", {{"Goat", At::Boat2}, {"Farmer", At::Boat2}, {"Cabbage", At::Bank2}}, ""},
};

struct ProtectSavior : Protect, ::testing::WithParamInterface<ProtectSaviorRow> {};

TEST_P(ProtectSavior, SaviorNeedsAProtectorOnTheBankOfAThreat) {
    const ProtectSaviorRow& c = GetParam();
    make();
    for (auto& [n, a] : c.places) put(n, a);
    EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
    if (*c.reason) {
        EXPECT_EQ(reason(), c.reason);
        EXPECT_TRUE(logged("Gameover"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProtectSavior, ::testing::ValuesIn(kProtectSaviorRows), rowName<ProtectSaviorRow>);

TEST_F(RuleBench, TwoMomGameNumbersTheReasonByTheProtectorAndRunsOffToTheLeft) {
    named("levels/Level15");
    for (auto* n : {"MomA", "MomB"}) add(n);
    // Each child has its own mother as protector and the other mother as enemy, so which mother
    // leaves decides which child is in danger.
    add<NewBehaviourScript>("KidA1").saviour = refs({"MomA"});
    obj("KidA1").getComponent<NewBehaviourScript>()->Notcompatible = {{refs({"MomB"})}};
    add<NewBehaviourScript>("KidB1").saviour = refs({"MomB"});  // safe beside its mother
    obj("KidB1").getComponent<NewBehaviourScript>()->Notcompatible = {{refs({"MomA"})}};
    auto& r = rule<twomomGame>();
    r.Men = refs({"MomA", "MomB"});
    r.charachters = refs({"KidA1", "KidB1"});
    begin();
    // KidA1 stays behind with MomB and without MomA, while KidB1 still has MomB beside it. Exactly
    // one child is endangered, although both are on the same bank.
    arrange({{"MomA", At::Boat2}});
    // The reason is read with no wait after the arrival, since this rule gives it at detection and
    // not after the run.
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_EQ(reason(), "Child A1 was left with Mom B without its own mother, Mom A.");
    EXPECT_TRUE(anim("MomA").getBool("isjealous"));
    EXPECT_TRUE(anim("KidB1").getBool("isjealous")) << "the threat's own child looks on";
    EXPECT_FALSE(anim("KidA1").getBool("isjealous"));
    EXPECT_TRUE(anim("KidA1").getBool("isrunning"));
    // On bank 1 the runner is turned by 180 degrees; the scene table below checks the same rule on
    // bank 2, where the angle stays 0.
    EXPECT_FLOAT_EQ(obj("KidA1").eulerAngles().y, 180);
    wait(2.6);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    // The run on bank 1 ends at x -3, the mirror image of the 3 that the scene table expects on
    // bank 2.
    EXPECT_NEAR(obj("MomB").position().x, -3, 1e-3);
}

TEST_F(RuleBench, EachProtectorGuardsAgainstItsOwnGroupOnly) {
    for (auto* n : {"Father", "Mother", "Police", "Thief"}) add(n);
    auto& son = add<NewBehaviourScript>("Son");
    son.saviour = refs({"Father", "Police"});
    // Groups and protectors are matched by position: Father answers for the group with Mother,
    // Police for the group with Thief. Changing the order of one list alone would change who
    // guards against whom.
    son.Notcompatible = {{refs({"Mother"})}, {refs({"Thief"})}};
    auto& r = rule<TwoMomGamOver>();
    r.charcater = refs({"Son"});
    r.Clould = Ref<Object>(cloud);
    begin();
    // Father there, police away: the thief endangers him, the mother does not.
    arrange({{"Son", At::Bank2}, {"Father", At::Bank2}, {"Mother", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::playstate);
    // Thief arrives while Police is still on bank 1. Father is present, but he counts only against
    // the first group, so the son is lost.
    put("Thief", At::Boat2);
    EXPECT_EQ(arrive(), GameStates::FailedState);
    // The line is matched letter for letter, spelling and run of spaces included, so it can change
    // only together with the text that the rule logs.
    EXPECT_TRUE(log().contains("Sonis not comaptible                    withThief"));
    // Who was left with whom, and which protector was away, by the names the player sees.
    EXPECT_EQ(reason(), "Son was left with Thief while Police officer was away.");
}

TEST_F(RuleBench, ArchEnemiesAloneInTheBoatLoseWhateverWaitsAshore) {
    named("levels/Level13");
    for (auto* n : {"Cat", "Dog", "Girl", "Boy"}) add(n);
    auto& r = rule<archenimiesGO>();
    r.archEnemies = refs({"Cat", "Dog"});
    r.otherCharacters = refs({"Girl", "Boy"});
    begin();
    arrange({{"Cat", At::Boat2}, {"Dog", At::Bank2}, {"Girl", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::playstate) << "split over two places";
    // Now both enemies are in the boat with nobody else. Girl waits on the arrival bank, yet she
    // does not count as company for them.
    put("Dog", At::Boat2);
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_TRUE(anim("Cat").getBool("isangry"));
    EXPECT_FALSE(r.Gameover) << "the latch is set only in the game-over step";
    wait(2.1);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(reason(), "The cat and the dog were left alone together.");
    EXPECT_TRUE(r.Gameover);
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// The two outnumbering rules side by side: two dominant ones against one weak one on bank 2,
// and the weak one steps aside during the run.
struct OutnumberingRulesRow {
    bool priest;  // gretaernowin2
    // What sets the two rules apart during the run: whether the row button goes off, whether the
    // colliders of all three characters go off, and whether the cloud ends up where the weak one
    // stood at detection or where it stands when the run is over.
    bool rowHidden, collidersOff, cloudAtDetectedPlace;
    // Seconds from the arrival to the failed state.
    double failAt;
    // How many times the fail sound is added over the whole scene, zero included.
    int sounds;
};
const OutnumberingRulesRow kOutnumberingRulesRows[] = {{false, true, true, false, 3, 2}, {true, false, false, true, 4, 0}};

struct OutnumberingRules : RuleBench, ::testing::WithParamInterface<OutnumberingRulesRow> {};

TEST_P(OutnumberingRules, TheOutnumberingRulesDifferOnlyWhereTheirTableSays) {
    const OutnumberingRulesRow& row = GetParam();
    // Both rows use the same level, unlike make() above, so one logged key can be expected of
    // either rule.
    named("levels/Level5");
    for (auto* n : {"C1", "C2", "M1", "P"}) add(n);
    if (row.priest) {
        auto& r = rule<gretaernowin2>();
        r.Saviour = refs({"P"});
        r.Dominant = refs({"C1", "C2"});
        r.Weak = refs({"M1"});
        r.cloud = Ref<Object>(cloud);
    } else {
        auto& r = rule<Greaternowin>();
        r.Dominant = refs({"C1", "C2"});
        r.Weak = refs({"M1"});
        r.cloud = Ref<Object>(cloud);
    }
    begin();
    arrange({{"C1", At::Bank2}, {"C2", At::Bank2}, {"M1", At::Bank2}});
    obj("M1").setPosition({3, -2, 0});
    // Switched on beforehand, so that its state after the arrival comes from the rule and not from
    // the scene.
    obj("RowButton").setActive(true);
    int sounds = audio().count("Failed_State");

    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_EQ(!obj("RowButton").activeSelf(), row.rowHidden);
    for (auto* n : {"M1", "C1", "C2"})
        EXPECT_EQ(!obj(n).getComponent<BoxCollider2D>()->enabled(), row.collidersOff) << n;
    for (auto* d : {"C1", "C2"}) {
        EXPECT_FALSE(anim(d).getBool("Action")) << d;
        EXPECT_EQ(anim(d).getInteger("State"), 2) << d;
        EXPECT_TRUE(anim(d).getBool("isrunning")) << d;
    }
    EXPECT_TRUE(logged("levels/Level5GameoverSide2"));

    wait(1);
    // M1 moves from 3 to 4 in the middle of the run. The runners still stop at 3, so their goal
    // was fixed at detection; the cloud goes to 3 under gretaernowin2 and to 4 under Greaternowin.
    obj("M1").setPosition({4, -2, 0});
    wait(1.05);
    for (auto* d : {"C1", "C2"}) {
        EXPECT_NEAR(obj(d).position().x, 3, 1e-3) << d << " ran to where the weak one stood";
        EXPECT_TRUE(anim(d).hasTrigger("Attack")) << d;
        EXPECT_EQ(anim(d).getInteger("State"), 5) << d;
    }
    for (auto* n : {"M1", "C1", "C2"}) EXPECT_TRUE(obj(n).getComponent<BoxCollider2D>()->enabled()) << n;
    EXPECT_NEAR(cloud->position().x, row.cloudAtDetectedPlace ? 3 : 4, 1e-3);

    // 2.05 seconds have gone by, so this stops 0.1 before the failure and the next wait ends 0.05
    // after it. For failAt 3 it waits 0.85, up to 2.9, and then on to 3.05.
    wait(row.failAt - 2.05 - 0.1);
    EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState) << "too early";
    wait(0.15);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds + row.sounds);
    EXPECT_TRUE(logged("Gamelose"));
}

// These rows have no descriptive words for rowName to use, so each test takes the name of its
// rule.
INSTANTIATE_TEST_SUITE_P(Rows, OutnumberingRules, ::testing::ValuesIn(kOutnumberingRulesRows), [](const auto& info) {
    return std::string(info.param.priest ? "gretaernowin2" : "Greaternowin");
});

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// The protector family, column by column: a victim with its threat on bank 2 while its guard
// stays on bank 1.
struct ProtectorSceneRow {
    const char* rule;
    // Adds the rule and hands it the characters. A plain function pointer takes only lambdas
    // without captures, so the bench is passed in as an argument.
    void (*make)(RuleBench&);
    // The checks that belong to one rule alone; they run directly after the arrival, before any
    // time passes.
    void (*moods)(RuleBench&);
    float dangerTo, victimTo;  // x where the runs end (no run: where they stand)
    // Whether the cloud ends up on the victim, and whether the victim's collider is still off
    // after the failure.
    bool cloud, victimColliderStaysOff;
    double reasonAt, failAt;  // reasonAt 0: at detection
};
// Victim starts at x 2 and Danger at 0.5. Under Savior and TwoMomGamOver, Danger runs to the
// victim at 2; under twomomGame both run on to 3; under archenimiesGO nobody moves, so the end
// values equal the starting ones.
const ProtectorSceneRow kProtectorSceneRows[] = {
    {"Savior",
     [](RuleBench& b) {
         auto& r = b.rule<Savior>();
         r.charachters = b.refs({"Victim"});
         r.cloud = Ref<Object>(b.cloud);
     },
     [](RuleBench& b) {
         EXPECT_EQ(b.anim("Danger").getInteger("State"), 2);
         EXPECT_FALSE(b.anim("Danger").getBool("Action"));
     },
     2, 2, true, true, 2, 2.5},
    {"twomomGame",
     [](RuleBench& b) {
         auto& r = b.rule<twomomGame>();
         r.Men = b.refs({"Guard"});
         r.charachters = b.refs({"Victim"});
     },
     [](RuleBench& b) {
         EXPECT_TRUE(b.anim("Danger").getBool("isrunning"));
         EXPECT_TRUE(b.anim("Victim").getBool("isrunning"));
         EXPECT_TRUE(b.anim("Guard").getBool("isjealous"));
         for (auto* n : {"Danger", "Victim"}) EXPECT_FLOAT_EQ(b.obj(n).eulerAngles().y, 0) << n << " on bank 2 does not turn";
     },
     3, 3, false, false, 0, 2.5},
    {"TwoMomGamOver",
     [](RuleBench& b) {
         auto& r = b.rule<TwoMomGamOver>();
         r.charcater = b.refs({"Victim"});
         r.Clould = Ref<Object>(b.cloud);
     },
     [](RuleBench& b) {
         EXPECT_TRUE(b.anim("Danger").getBool("isrunning"));
         EXPECT_TRUE(b.anim("Guard").getBool("isjealous"));
     },
     2, 2, true, false, 0, 4},
    {"archenimiesGO",
     [](RuleBench& b) {
         auto& r = b.rule<archenimiesGO>();
         r.archEnemies = b.refs({"Victim", "Danger"});
         r.otherCharacters = b.refs({"Guard"});
     },
     [](RuleBench& b) {
         for (auto* n : {"Victim", "Danger"}) EXPECT_TRUE(b.anim(n).getBool("isangry")) << n;
     },
     0.5f, 2, false, false, 2, 2},
};

struct ProtectorScene : RuleBench, ::testing::WithParamInterface<ProtectorSceneRow> {};

TEST_P(ProtectorScene, EachProtectorRulePlaysItsOwnScene) {
    const ProtectorSceneRow& row = GetParam();
    named("levels/Level14");
    add("Guard");
    add("Danger", 0.5f);
    auto& v = add<NewBehaviourScript>("Victim", 2);
    // These two lists describe the danger on the victim itself; archenimiesGO is given its pair
    // through its own lists in make.
    v.saviour = refs({"Guard"});
    v.Notcompatible = {{refs({"Danger"})}};
    row.make(*this);
    begin();
    arrange({{"Victim", At::Bank2}, {"Danger", At::Bank2}});
    // Set again after the characters change parents, so that the runs begin at known x values and
    // their ends can be compared with the row.
    obj("Victim").setPosition({2, -2, 0});
    obj("Danger").setPosition({0.5f, -2, 0});
    const Vec3 cloudStart = cloud->position();
    obj("RowButton").setActive(true);
    // A marker: as long as reason() still returns it, the rule has not written its own. This
    // separates reasons given at detection from those given about 2 seconds later.
    GameManager::instance(world())->GOReason("stale");
    int sounds = audio().count("Failed_State");

    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_FALSE(obj("RowButton").activeSelf());
    EXPECT_EQ(reason() != "stale", row.reasonAt == 0);
    row.moods(*this);

    // 1.9 and then 0.15 enclose the 2 second mark. Before it no rule may have failed; after it the
    // runs are over and each rule must have given its reason.
    wait(1.9);
    EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState);
    wait(0.15);
    EXPECT_NEAR(obj("Danger").position().x, row.dangerTo, 1e-3);
    EXPECT_NEAR(obj("Victim").position().x, row.victimTo, 1e-3);
    EXPECT_EQ(approximatelyEqual(cloud->position(), obj("Victim").position()), row.cloud);
    // Being away from the victim is not enough: a rule without a cloud must leave it where it was.
    if (!row.cloud) {
        EXPECT_TRUE(approximatelyEqual(cloud->position(), cloudStart));
    }
    EXPECT_NE(reason(), "stale");
    // A rule that fails at 2 is already done, and the wait below would come out negative for it, 2
    // - 2.05 - 0.1 = -0.15. For failAt 2.5 it waits 0.35, up to 2.4, and the last 0.15 reaches
    // 2.55.
    if (row.failAt > 2.05) {
        wait(row.failAt - 2.05 - 0.1);
        EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState) << "too early";
        wait(0.15);
    }
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds + 1);
    EXPECT_EQ(!obj("Victim").getComponent<BoxCollider2D>()->enabled(), row.victimColliderStaysOff);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProtectorScene, ::testing::ValuesIn(kProtectorSceneRows), [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace fl::test
