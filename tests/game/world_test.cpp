#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

// Counts arrival notices, the way rule components listen to them.
struct ArrivalCounter : Component {
    int arrivals = 0;
    double lastAt = -1;
    void Arrived() {
        ++arrivals;
        lastAt = world().time();
    }
};

struct Puzzle : GameFixture {
    void start(int level) {
        levelmanager1::instance->LevelLoader(level);
        frames(1);
        wait(0.3);  // characters record their start places at 0.2 s
    }
    Object& at(const std::string& pathInLevel) {
        Object* o = levelmanager1::instance->thisLevel->find(pathInLevel);
        EXPECT_NE(o, nullptr) << pathInLevel;
        return *o;
    }
    CharacterMovement& ch(const std::string& n) { return comp<CharacterMovement>(n); }
    movboat& boat() { return comp<movboat>("Boat"); }
    std::string place(const std::string& n) {
        auto& c = ch(n);
        Object* p = c.object().parent();
        return p == c.ground1.get() ? "bank1" : p == c.ground2.get() ? "bank2" : p == c.boat.get() ? "boat" : "?";
    }
    void row() {
        InputController::ONRUN.raise();
        frames(1);
    }
    bool rowButtonShown() { return obj("RowButton").activeInHierarchy(); }
};

TEST_F(Puzzle, BoardingTakesTheFirstFreeSeatAndLeavingReturnsToTheBank) {
    start(3);
    tap("Son");
    EXPECT_EQ(place("Son"), "boat");
    EXPECT_TRUE(approximatelyEqual(obj("Son").position(), at("Boat/Seat0").position()));
    EXPECT_EQ(boat().load(), 50);
    tap("Daughter");
    EXPECT_TRUE(approximatelyEqual(obj("Daughter").position(), at("Boat/Seat1").position()));
    EXPECT_EQ(boat().load(), 100);
    Vec3 fatherAt = obj("Father").position();
    tap("Father");  // every seat taken: the tap sound plays, nothing moves
    EXPECT_EQ(place("Father"), "bank1");
    EXPECT_EQ(obj("Father").position(), fatherAt);
    EXPECT_EQ(boat().load(), 100);
    EXPECT_EQ(audio().count("Tap_Sound"), 3);
    Vec3 sonStart = ch("Son").startPosition();
    tap("Son");
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_EQ(obj("Son").position(), sonStart);
    EXPECT_EQ(boat().load(), 50);
    EXPECT_TRUE(ch("Son").charatshor1) << "boarding and leaving never change the side";
}

TEST_F(Puzzle, TwoTapsInOneFrameCannotShareASeat) {
    start(3);
    world().queueTap(obj("Son"));
    world().queueTap(obj("Daughter"));
    world().queueTap(obj("Father"));
    frames(1);
    EXPECT_EQ(place("Son"), "boat");
    EXPECT_EQ(place("Daughter"), "boat");
    EXPECT_EQ(place("Father"), "bank1");
    EXPECT_FALSE(approximatelyEqual(obj("Son").position(), obj("Daughter").position()));
    EXPECT_EQ(boat().load(), 100);
}

TEST_F(Puzzle, RowButtonFollowsRowersAboardAfterATenthOfASecond) {
    start(2);
    tap("Girl");
    wait(0.2);
    EXPECT_FALSE(rowButtonShown()) << "the girl cannot row";
    tap("Boatman");
    frames(4);
    EXPECT_FALSE(rowButtonShown());
    frames(2);
    EXPECT_TRUE(rowButtonShown());
    tap("Boatman");
    wait(0.1);
    EXPECT_FALSE(rowButtonShown());
}

TEST_F(Puzzle, CrossingCountsAtDepartureAndArrivesOnceAfterOneAndAHalfSeconds) {
    start(2);
    auto* counter = obj("Managers").addComponent<ArrivalCounter>();
    movboat::OnBoatMoved.add(counter, &ArrivalCounter::Arrived);
    tap("Boatman");
    tap("Girl");
    double departed = world().time();
    row();
    EXPECT_EQ(GameCanvas::instance->moves, 1);
    EXPECT_FALSE(ch("Boatman").charatshor1);
    EXPECT_FALSE(ch("Girl").charatshor1);
    EXPECT_TRUE(ch("Boy").charatshor1);
    EXPECT_TRUE(boat().isboatmoving);
    row();  // ignored while crossing
    tap("Girl");  // ignored while crossing
    EXPECT_EQ(place("Girl"), "boat");
    EXPECT_EQ(GameCanvas::instance->moves, 1);
    wait(1.6);
    EXPECT_EQ(counter->arrivals, 1);
    EXPECT_NEAR(counter->lastAt - departed, 1.5, 1e-6);
    EXPECT_FALSE(boat().isboatmoving);
    EXPECT_TRUE(approximatelyEqual(obj("Boat").position(), boat().dock2()));
    EXPECT_EQ(audio().count("Water_Sound"), 1);
    tap("Girl");
    EXPECT_EQ(place("Girl"), "bank2");
    EXPECT_TRUE(approximatelyEqual(obj("Girl").position(), at("Markers/Girl").position()));
    frames(1);
    EXPECT_EQ(comp<Text>("MovesText").text, "1");
    movboat::OnBoatMoved.remove(counter, &ArrivalCounter::Arrived);
}

TEST_F(Puzzle, RefusedCrossings) {
    start(2);
    row();
    EXPECT_EQ(GameCanvas::instance->moves, 0) << "nobody aboard";
    tap("Girl");
    row();
    EXPECT_EQ(GameCanvas::instance->moves, 0) << "no rower aboard";
    EXPECT_TRUE(debugLog().contains("Only boat Men can row the boat"));
}

// In a weight level the load must stay within 1 to 100, from the row button and the boat alike.
TEST_F(Puzzle, WeightLevelLoadLimits) {
    struct Case {
        std::vector<std::string> aboard;
        bool crosses;
    };
    for (const Case& c : {Case{{}, false}, Case{{"Son"}, true}, Case{{"Son", "Daughter"}, true},
                          Case{{"Father"}, true}, Case{{"Father", "Son"}, false}}) {
        for (bool viaBoatTap : {false, true}) {
            start(8);
            for (auto& n : c.aboard) tap(n);
            if (viaBoatTap) tap("Boat");
            else row();
            EXPECT_EQ(GameCanvas::instance->moves, c.crosses ? 1 : 0)
                << c.aboard.size() << " aboard, load " << boat().load() << (viaBoatTap ? " (boat tap)" : "");
        }
    }
}

TEST_F(Puzzle, ACharacterStartingOnBankTwoReturnsToItsPlaces) {
    start(2);
    // Ferry the girl to bank 2 and back, as if she had started there: she uses her marker on
    // the bank she did not start on, and her start place on her own bank.
    tap("Boatman");
    tap("Girl");
    row();
    wait(1.6);
    tap("Girl");
    tap("Girl");
    row();
    wait(1.6);
    Vec3 start = ch("Girl").startPosition();
    tap("Girl");
    EXPECT_EQ(place("Girl"), "bank1");
    EXPECT_EQ(obj("Girl").position(), start);
}

}  // namespace
}  // namespace fl::test
