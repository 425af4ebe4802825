/*
 * Tests four rules that end an attempt when a figure is left with a dangerous companion. A fixture
 * adds the figures, points the rule's lists at them and then calls begin(), so a test calls make()
 * before it touches the rule. The test then places figures on the banks or in the boat, and either
 * calls arrive() for the final state or raises OnBoatMoved itself and steps through the scene with
 * wait(). Figures that a row does not name stay on bank 1 and can still affect the result.
 */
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
    // With traitor2InPeople set, Traitor2 takes the place of Guard3 in people and so stands in
    // both lists; Guard3 still exists but then belongs to neither.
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

struct TraitorAloneRow {
    const char* what;
    Places places;
    bool lost;
};
const TraitorAloneRow kTraitorAloneRows[] = {
    {"guard with traitor 1, nobody else", {{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}}, true},
    {"a second guard witnesses", {{"Guard1", At::Bank2}, {"Guard2", At::Bank2}, {"Traitor1", At::Bank2}}, false},
    {"passengers count on the arrival bank", {{"Guard1", At::Boat2}, {"Traitor1", At::Boat2}}, true},
    {"a witness on the arrival bank covers the boat", {{"Guard1", At::Boat2}, {"Traitor1", At::Boat2}, {"Guard2", At::Bank2}}, false},
    {"no traitor on the bank", {{"Guard1", At::Bank2}}, false},
};

struct TraitorAlone : Traitor, ::testing::WithParamInterface<TraitorAloneRow> {};

TEST_P(TraitorAlone, APersonAloneWithATraitorLosesAndAWitnessPrevents) {
    const TraitorAloneRow& c = GetParam();
    make();
    // Everybody not named stays on bank 1 with plenty of witnesses there.
    r->traitors = refs({"Traitor1"});
    for (auto& [n, a] : c.places) put(n, a);
    EXPECT_EQ(arrive() == GameStates::FailedState, c.lost);
    if (c.lost) {
        EXPECT_EQ(reason(),
                  "Guard 1 was left alone with Traitor 1, with no other guard as a witness.");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TraitorAlone, ::testing::ValuesIn(kTraitorAloneRows), rowName<TraitorAloneRow>);

// Neither traitor is in people, so the second one is no witness for Guard1 and both run. The
// logged key ends in Traitor1, the first entry of the traitors list.
TEST_F(Traitor, EveryTraitorOnTheBankRunsAndTheFirstNamesTheReason) {
    make();
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}, {"Traitor2", At::Bank2}});
    int sounds = audio().count("Failed_State");
    // Raising the event directly lets no time pass, so the checks up to the first wait() see the
    // moment of detection.
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_FALSE(obj("RowButton").activeSelf());
    EXPECT_FALSE(obj("Guard1").getComponent<BoxCollider2D>()->enabled()) << "the victim cannot be tapped while it plays";
    EXPECT_TRUE(anim("Traitor1").getBool("isrunning"));
    EXPECT_TRUE(anim("Traitor2").getBool("isrunning"));
    EXPECT_TRUE(logged("levels/Level24GameoverTraitor1"));
    // The run takes two seconds: just after it the cloud is at the guard and the collider is on
    // again, but the attempt is not lost yet. The second wait brings the total to 4.2 seconds,
    // past the game-over step at four.
    wait(2.1);
    EXPECT_TRUE(approximatelyEqual(cloud->position(), obj("Guard1").position()));
    EXPECT_TRUE(obj("Guard1").getComponent<BoxCollider2D>()->enabled());
    EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState);
    wait(2.1);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds + 2) << "one game-over step per runner";
}

TEST_F(Traitor, ATraitorListedAmongThePeopleWitnessesAgainstAnEarlierOne) {
    // The same three figures on bank 2 lose in the test above. Here Traitor2 is also a listed
    // person, so Guard1 has a second person there and is not alone with Traitor1.
    make(true);
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}, {"Traitor2", At::Bank2}, {"Guard3", At::Bank1}});
    EXPECT_EQ(arrive(), GameStates::playstate);
}

TEST_F(Traitor, TheLatchIgnoresLaterCrossingsOfTheAttempt) {
    make();
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    ASSERT_EQ(arrive(), GameStates::FailedState);
    EXPECT_TRUE(r->gameOver);
    GameManager::instance(world())->SetState(GameStates::playstate);
    // A reason is logged under a line of sixty equals signs. With the log emptied, such a line
    // could only come from the second crossing.
    log().clear();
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

struct HuntersGoatRow {
    const char* what;
    Places places;
    bool lost;
    const char* reason;  // the goat caught and its hunter, by their shown names
};
// Figures left on bank 1 are judged too. In the first row Hunter2 and Goat2 are also alone
// together there, yet the reason names Goat1, the first entry of the goat list. In the last row
// Goat1 is the one left on bank 1, and again it is named.
const HuntersGoatRow kHuntersGoatRows[] = {
    {"one hunter with a goat",
     {{"Hunter1", At::Bank2}, {"Goat1", At::Bank2}},
     true,
     "Goat 1 was left with a single hunter, Hunter 1."},
    {"two hunters with a goat",
     {{"Hunter1", At::Bank2}, {"Hunter2", At::Bank2}, {"Goat1", At::Bank2}},
     false,
     ""},
    {"goats without hunters", {{"Goat1", At::Bank2}, {"Goat2", At::Bank2}}, false, ""},
    // The goat left behind is caught first.
    {"a hunter and a goat arriving in the boat",
     {{"Hunter1", At::Boat2}, {"Goat2", At::Boat2}},
     true,
     "Goat 1 was left with a single hunter, Hunter 2."},
};

struct HuntersGoat : Hunters, ::testing::WithParamInterface<HuntersGoatRow> {};

TEST_P(HuntersGoat, AGoatWithExactlyOneHunterLoses) {
    const HuntersGoatRow& c = GetParam();
    make();
    // make() set the latch by hand before begin(), so false here means that starting the rule
    // cleared it.
    EXPECT_FALSE(r->gameOver);
    for (auto& [n, a] : c.places) put(n, a);
    EXPECT_EQ(arrive() == GameStates::FailedState, c.lost);
    if (c.lost) {
        EXPECT_EQ(reason(), c.reason);
        EXPECT_TRUE(logged("Game Over: A traitor is left alone with another person."));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HuntersGoat, ::testing::ValuesIn(kHuntersGoatRows), rowName<HuntersGoatRow>);

// Detection sets the latch and starts the run, but the reason key is logged only with the loss: it
// is absent right after the event and present at 4.2 seconds, after a two-second run and a
// two-second wait.
TEST_F(Hunters, TheReasonIsWrittenOnlyInTheGameOverStepWithoutASound) {
    make();
    arrange({{"Hunter1", At::Bank2}, {"Goat1", At::Bank2}});
    int sounds = audio().count("Failed_State");
    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_TRUE(r->gameOver);
    EXPECT_TRUE(anim("Hunter1").getBool("isrunning"));
    EXPECT_FALSE(logged("levels/Level9Gameover"));
    wait(4.2);
    EXPECT_TRUE(logged("levels/Level9Gameover"));
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds);
}

// One fixture for both rules that work with Notcompatible, the list on a figure that names who
// endangers it. make(true) builds the lion level, make(false) the dog level.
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
struct DogsAndPigsRow {
    const char* what;
    Places places;
    const char* reason;  // empty: no loss
};
// In the third row Dog2 is on the bank where the boat lies. If boat and bank were one place, Pig2
// would have two dogs around it and nothing would happen. TraitorScript differs: there Guard2 on
// bank 2 is a witness for the passengers.
const DogsAndPigsRow kDogsAndPigsRows[] = {
    {"a pig with one dog on a bank", {{"Pig1", At::Bank2}, {"Dog1", At::Bank2}}, "Pig 1 was left with just one dog, and no other dog was there to hold it back."},
    {"both dogs hold each other back", {{"Pig1", At::Bank2}, {"Dog1", At::Bank2}, {"Dog2", At::Bank2}}, ""},
    {"pig and dog in the boat, the other dog ashore", {{"Pig2", At::Boat2}, {"Dog1", At::Boat2}, {"Dog2", At::Bank2}}, "Pig 2 was left with just one dog, and no other dog was there to hold it back."},
    {"split between boat and bank", {{"Pig1", At::Boat2}, {"Dog1", At::Bank2}, {"Dog2", At::Bank2}, {"Pig2", At::Bank2}}, ""},
};

struct DogsAndPigs : Groups, ::testing::WithParamInterface<DogsAndPigsRow> {};

TEST_P(DogsAndPigs, DogsAndPigsJudgeEachPlaceWithTheBoatOnItsOwn) {
    const DogsAndPigsRow& c = GetParam();
    make(false);
    // Bank 1 keeps both dogs together unless moved.
    for (auto& [n, a] : c.places) put(n, a);
    // *c.reason is the first character, which is zero for an empty text, so the text column also
    // says whether the row loses.
    EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
    if (*c.reason) {
        EXPECT_EQ(reason(), c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DogsAndPigs, ::testing::ValuesIn(kDogsAndPigsRows), rowName<DogsAndPigsRow>);

struct LionAndFoxRow {
    const char* what;
    Places places;
    const char* reason;
};
// In the last row the fox is in people as well, but as the danger it does not count as the
// rabbit's witness, and the keeper on bank 2 is not in the boat with them. The attempt is lost.
const LionAndFoxRow kLionAndFoxRows[] = {
    {"fox with the lion", {{"Fox", At::Bank2}, {"Lion", At::Bank2}, {"Rabbit", At::Bank1}, {"Keeper", At::Bank1}}, "The lion caught the fox: they were together without the keeper."},
    {"the keeper is there", {{"Fox", At::Bank2}, {"Lion", At::Bank2}, {"Keeper", At::Bank2}, {"Rabbit", At::Bank1}}, ""},
    {"rabbit and fox in the boat, keeper ashore", {{"Fox", At::Boat2}, {"Rabbit", At::Boat2}, {"Keeper", At::Bank2}, {"Lion", At::Bank1}}, "The fox caught the rabbit: they were together without the keeper."},
};

struct LionAndFox : Groups, ::testing::WithParamInterface<LionAndFoxRow> {};

TEST_P(LionAndFox, LionAndFoxNeedAnyOtherListedPersonAsWitness) {
    const LionAndFoxRow& c = GetParam();
    make(true);
    for (auto& [n, a] : c.places) put(n, a);
    int sounds = audio().count("Failed_State");
    EXPECT_EQ(arrive() == GameStates::FailedState, *c.reason != 0);
    if (*c.reason) {
        EXPECT_EQ(reason(), c.reason);
        EXPECT_EQ(audio().count("Failed_State"), sounds + 1);
        EXPECT_FALSE(obj("RowButton").activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LionAndFox, ::testing::ValuesIn(kLionAndFoxRows), rowName<LionAndFoxRow>);

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// The same pair on bank 2 loses in TraitorAlone. Here nothing happens, because disabling the rule
// detaches it from the arrival event and enabling it does not attach it again.
TEST_F(Traitor, ARuleDisabledAndEnabledAgainStaysDetached) {
    make();
    r->setEnabled(false);
    r->setEnabled(true);
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::playstate);
}

TEST_F(Traitor, AReasonWithoutTranslationLeavesTheLabelEmptyAndIsStillLogged) {
    make();
    // The level is renamed after begin(), and the logged key still carries the new name, so the
    // rule builds its key at the loss and not at the start.
    named("levels/NoSuchLevel");
    GameManager::instance(world())->GOReason("stale");
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    EXPECT_EQ(arrive(), GameStates::FailedState);
    EXPECT_EQ(reason(), "");
    auto& lines = log().lines();
    // A log entry is three lines: the separator, the key and the translated text. The assertions
    // stop the test if the entry is missing or cut short, before those lines are read.
    auto it = std::find(lines.begin(), lines.end(), std::string(60, '='));
    ASSERT_NE(it, lines.end());
    ASSERT_LT(it + 2, lines.end());
    EXPECT_EQ(*(it + 1), "levels/NoSuchLevelGameoverTraitor1");
    EXPECT_EQ(*(it + 2), "");
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// The family table cell by cell: a victim left on bank 2 with one dangerous companion, and the
// scene each rule plays from the moment of detection to the lose popup.
struct LeftAloneSceneRow {
    const char* rule;
    // The four rules are separate types, so each builder hands back the address of its gameOver
    // flag and the shared test watches the latch through that pointer.
    bool* (*make)(RuleBench&);  // builds the rule over Victim, Danger and Other; its latch
    bool rowHidden, victimColliderOff, reasonAtDetection;
    void (*moods)(RuleBench&);
    // Times are seconds since the arrival event, not since the previous step: 2, 2, 4 means that
    // the run ends and the cloud shows at 2 and the loss comes at 4.
    double runSeconds;  // 0: nobody runs
    double cloudAt;     // 0: no cloud
    double failAt;
    // Failed_State plays expected over the whole scene. TraitorScript gives 1 here with its one
    // runner and 2 when two traitors run.
    int sounds;
};
const LeftAloneSceneRow kLeftAloneSceneRows[] = {
    {"TraitorScript",
     [](RuleBench& b) {
         auto& r = b.rule<TraitorScript>();
         r.traitors = b.refs({"Danger"});
         r.people = b.refs({"Victim", "Other"});
         r.Cloud = Ref<Object>(b.cloud);
         return &r.gameOver;
     },
     true, true, true, [](RuleBench& b) { EXPECT_TRUE(b.anim("Danger").getBool("isrunning")); }, 2, 2, 4, 1},
    {"HuntersandSheepGameOver",
     [](RuleBench& b) {
         auto& r = b.rule<HuntersandSheepGameOver>();
         r.Hunters = b.refs({"Danger", "Other"});
         r.goat = b.refs({"Victim"});
         r.Cloud = Ref<Object>(b.cloud);
         return &r.gameOver;
     },
     false, false, false, [](RuleBench& b) { EXPECT_TRUE(b.anim("Danger").getBool("isrunning")); }, 2, 2, 4, 0},
    {"dogaandpigsGameover",
     [](RuleBench& b) {
         b.obj("Victim").getComponent<NewBehaviourScript>()->Notcompatible = {{b.refs({"Danger", "Other"})}};
         auto& r = b.rule<dogaandpigsGameover>();
         r.people = b.refs({"Victim"});
         r.cloud = Ref<Object>(b.cloud);
         return &r.gameOver;
     },
     false, false, true,
     [](RuleBench& b) {
         for (auto* n : {"Danger", "Victim"}) {
             EXPECT_FALSE(b.anim(n).getBool("Action")) << n;
             EXPECT_EQ(b.anim(n).getInteger("State"), 2) << n;
         }
     },
     1, 1, 1, 0},
    {"lionandfoxGameover",
     [](RuleBench& b) {
         b.obj("Victim").getComponent<NewBehaviourScript>()->Notcompatible = {{b.refs({"Danger"})}};
         b.obj("Other").getComponent<NewBehaviourScript>()->Notcompatible = {{{}}};
         auto& r = b.rule<lionandfoxGameover>();
         r.people = b.refs({"Victim", "Other"});
         return &r.gameOver;
     },
     true, false, true,
     [](RuleBench& b) {
         for (auto* n : {"Danger", "Victim"}) EXPECT_TRUE(b.anim(n).getBool("isjealous")) << n;
     },
     0, 0, 1, 1},
};

struct LeftAloneScene : RuleBench, ::testing::WithParamInterface<LeftAloneSceneRow> {};

TEST_P(LeftAloneScene, EachLeftAloneRulePlaysItsOwnScene) {
    const LeftAloneSceneRow& row = GetParam();
    // Victim and Other get their NewBehaviourScript before row.make() runs, since two of the
    // builders fetch that component and write to it.
    add<NewBehaviourScript>("Victim", 3);
    add("Danger", 1);
    add<NewBehaviourScript>("Other");
    bool* latch = row.make(*this);
    begin();
    arrange({{"Victim", At::Bank2}, {"Danger", At::Bank2}});
    // Fixed places give the run a known path, from x = 1 to x = 3, and are set after arrange() so
    // that its placing does not override them.
    obj("Victim").setPosition({3, -2, 0});
    obj("Danger").setPosition({1, -2, 0});
    const Vec3 cloudStart = cloud->position();
    obj("RowButton").setActive(true);
    int sounds = audio().count("Failed_State");

    movboat::OnBoatMoved.in(world()).raise();
    EXPECT_TRUE(*latch) << "the latch is set at detection";
    EXPECT_EQ(!obj("RowButton").activeSelf(), row.rowHidden);
    EXPECT_EQ(!obj("Victim").getComponent<BoxCollider2D>()->enabled(), row.victimColliderOff);
    EXPECT_EQ(logged(std::string(60, '=')), row.reasonAtDetection);
    row.moods(*this);

    // The run ends, the cloud (if any) shows at the victim, then the game-over step.
    double t = 0;
    // Takes a time since the event and waits only for the rest. For TraitorScript the stops 1,
    // 2.05, 3.9 and 4.05 become waits of 1, 1.05, 1.85 and 0.15. Stops must not go back, or the
    // wait would be negative.
    auto until = [&](double at) {
        wait(at - t);
        t = at;
    };
    if (row.runSeconds > 0) {
        until(row.runSeconds / 2);
        EXPECT_GT(obj("Danger").position().x, 1.5f) << "on its way";
        EXPECT_LT(obj("Danger").position().x, 2.9f) << "still running";
        until(row.runSeconds + 0.05);
        EXPECT_NEAR(obj("Danger").position().x, 3, 1e-3) << "at the victim";
    }
    // cloudAt serves only as a yes or no. The cloud is checked right after the run, which fits
    // because cloudAt equals runSeconds in all rows.
    if (row.cloudAt > 0) {
        EXPECT_TRUE(approximatelyEqual(cloud->position(), obj("Victim").position()));
    }
    // For dogaandpigsGameover run and loss both come at 1. The clock already stands at 1.05, so a
    // stop at 0.9 is impossible and the check is left out. For lionandfoxGameover it does run at
    // 0.9.
    if (row.failAt > row.runSeconds + 0.05) {
        until(row.failAt - 0.1);
        EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState) << "too early";
    }
    until(row.failAt + 0.05);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_TRUE(logged(std::string(60, '='))) << "the reason is written by now";
    EXPECT_EQ(audio().count("Failed_State"), sounds + row.sounds);
    EXPECT_TRUE(obj("Victim").getComponent<BoxCollider2D>()->enabled()) << "colliders are on again";
    if (row.cloudAt == 0) {
        EXPECT_TRUE(approximatelyEqual(cloud->position(), cloudStart)) << "no cloud";
    }
    if (row.runSeconds == 0) {
        EXPECT_NEAR(obj("Danger").position().x, 1, 1e-3) << "nobody runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LeftAloneScene, ::testing::ValuesIn(kLeftAloneSceneRows), [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// Leaving the level while the scene plays: mid-run (a tween callback pending) or while the
// game-over step waits (a delayed call pending), no lose popup and no sound follow.

struct TraitorLeaving : Traitor, ::testing::WithParamInterface<double> {};

// The run ends at 2 seconds and the game-over step comes at 4, so leaving at 1 or at 3 hits one
// phase each. The four seconds waited afterwards reach 5 or 7, past the moment of the loss.
TEST_P(TraitorLeaving, LeavingTheLevelDuringTheSceneEndsIt) {
    const double leaveAt = GetParam();
    make();
    arrange({{"Guard1", At::Bank2}, {"Traitor1", At::Bank2}});
    int sounds = audio().count("Failed_State");
    movboat::OnBoatMoved.in(world()).raise();
    wait(leaveAt);
    world().destroy(level);
    wait(4);
    EXPECT_NE(GameManager::GetState(world()), GameStates::FailedState);
    EXPECT_EQ(audio().count("Failed_State"), sounds);
}

INSTANTIATE_TEST_SUITE_P(Rows, TraitorLeaving, ::testing::Values(1.0, 3.0), [](const auto& info) {
    return std::string(info.param < 2 ? "MidRun" : "WhileTheGameOverStepWaits");
});

}  // namespace
}  // namespace fl::test
