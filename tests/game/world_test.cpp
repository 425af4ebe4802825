#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_renderer.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/cloudscript.hpp"
#include "game/world/lineR.hpp"
#include "game/world/movboat.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

// Counts arrival notices, the way rule components listen to them.
struct ArrivalCounter : Component {
    int arrivals = 0;
    // World time of the latest notice; -1 until one has come.
    double lastAt = -1;
    void Arrived() {
        ++arrivals;
        lastAt = world().time();
    }
};

struct Puzzle : GameFixture {
    void start(int level) {
        log().clear();
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
        wait(0.3);  // characters record their start places at 0.2 s
    }
    Object& at(const std::string& pathInLevel) {
        return found(level().find(pathInLevel), pathInLevel + " in the level");
    }
    CharacterMovement& ch(const std::string& n) { return comp<CharacterMovement>(n); }
    std::string place(const std::string& n) { return placeOf(ch(n)); }
    void row() {
        InputController::ONRUN.in(world()).raise();
        frames(1);
    }
    bool rowButtonShown() { return obj("RowButton").activeInHierarchy(); }
    int logged(const std::string& line) {
        int n = 0;
        for (auto& l : log().lines())
            if (l == line) ++n;
        return n;
    }
    void cross() {
        row();
        wait(1.6);
    }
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
    // The boat of this level has two seats, and the load of 50 + 50 stays at 100.
    tap("Father");  // every seat taken: the tap sound plays, nothing moves
    EXPECT_EQ(place("Father"), "bank1");
    EXPECT_EQ(obj("Father").position(), fatherAt);
    EXPECT_EQ(boat().load(), 100);
    EXPECT_EQ(audio().count("Tap_Sound"), 3);
    // Compared exactly below: the son goes back to the place recorded at the start, not to a newly
    // computed one.
    Vec3 sonStart = ch("Son").startPosition();
    tap("Son");
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_EQ(obj("Son").position(), sonStart);
    EXPECT_EQ(boat().load(), 50);
    EXPECT_TRUE(ch("Son").charatshor1) << "boarding and leaving never change the side";
}

// A seat is marked as taken within the boarding itself, so the second tap of the frame already
// finds seat 0 gone and the third finds no seat.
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
    // Twice the button's delay, so its absence is due to the girl and not to an early look.
    wait(0.2);
    EXPECT_FALSE(rowButtonShown()) << "the girl cannot row";
    tap("Boatman");
    // At 60 frames a second the 0.1 s is six frames: after four the button is still hidden, after
    // two more it shows.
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
    // Something playing on the effect channel shows when the crossing stops the channel.
    auto& sfx = *SoundManager::Instance(world())->sfxSource;
    sfx.clip = "audio/Tap_Sound";
    sfx.play();
    double departed = world().time();
    row();
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1);
    // Whoever is aboard changes sides at departure; the boy, left ashore, does not.
    EXPECT_FALSE(ch("Boatman").charatshor1);
    EXPECT_FALSE(ch("Girl").charatshor1);
    EXPECT_TRUE(ch("Boy").charatshor1);
    EXPECT_TRUE(boat().isboatmoving);
    row();  // ignored while crossing
    tap("Girl");  // ignored while crossing
    EXPECT_EQ(place("Girl"), "boat");
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1);
    // Together with the frames already run this ends just short of the arrival at 1.5 s; the next
    // 0.2 s passes it.
    wait(1.4);
    EXPECT_TRUE(sfx.isPlaying()) << "the effect channel plays on during the crossing";
    wait(0.2);
    EXPECT_FALSE(sfx.isPlaying()) << "the arrival stops the effect channel";
    EXPECT_EQ(counter->arrivals, 1);
    // Measured from before the row command, so the frame in which the boat departs is part of the
    // 1.5 s.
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

// The motion is the crossing's clock: the boat stands at the dock one frame before the rules
// hear of it, and a crossing stopped on the way never arrives.
TEST_F(Puzzle, TheArrivalFollowsTheMotionAndAStoppedCrossingNeverArrives) {
    start(2);
    auto* counter = obj("Managers").addComponent<ArrivalCounter>();
    movboat::OnBoatMoved.add(counter, &ArrivalCounter::Arrived);
    tap("Boatman");
    wait(0.1);
    row();
    frames(87);  // 88 frames since setting off: the motion ends in the next one
    EXPECT_FALSE(approximatelyEqual(obj("Boat").position(), boat().dock2()));
    EXPECT_FALSE(boat().arrivalDue());
    frames(1);
    EXPECT_TRUE(approximatelyEqual(obj("Boat").position(), boat().dock2()));
    EXPECT_TRUE(boat().arrivalDue());
    EXPECT_EQ(counter->arrivals, 0);
    frames(1);
    EXPECT_EQ(counter->arrivals, 1);
    EXPECT_FALSE(boat().arrivalDue());

    row();
    wait(0.5);
    boat().stopCrossing();
    const Vec3 stoppedAt = obj("Boat").position();
    wait(2);
    EXPECT_EQ(counter->arrivals, 1) << "no arrival for a stopped crossing";
    EXPECT_TRUE(approximatelyEqual(obj("Boat").position(), stoppedAt));
    movboat::OnBoatMoved.remove(counter, &ArrivalCounter::Arrived);
}

TEST_F(Puzzle, TwoCrossingRequestsInOneFrameCrossOnce) {
    start(2);
    tap("Boatman");
    // The row button shows 0.1 s after a rower boards, and it is clicked below.
    wait(0.1);
    Ref<Button> rowButton(obj("RowButton").getComponent<Button>());
    // The click runs later, inside the frame, so the closure holds its own reference to the
    // button.
    world().queueInput([rowButton] { rowButton->click(); });
    world().queueTap(obj("Boat"));
    frames(1);
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1);
    // The flag turns at departure. Had the second request been carried out too, the move count
    // would be 2.
    EXPECT_FALSE(boat().boatAtShore1);
    EXPECT_EQ(audio().count("Water_Sound"), 1);
    wait(1.6);
    EXPECT_TRUE(approximatelyEqual(obj("Boat").position(), boat().dock2()));
}

TEST_F(Puzzle, RefusedCrossings) {
    start(2);
    row();
    EXPECT_EQ(GameCanvas::instance(world())->moves, 0) << "nobody aboard";
    tap("Girl");
    row();
    EXPECT_EQ(GameCanvas::instance(world())->moves, 0) << "no rower aboard";
    EXPECT_TRUE(log().contains("Only boat Men can row the boat"));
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
            // A fresh level for each case and each way of rowing, so the move counter starts from
            // 0. The count rises at departure, so there is no need to wait for the arrival.
            start(8);
            for (auto& n : c.aboard) tap(n);
            if (viaBoatTap) tap("Boat");
            else row();
            EXPECT_EQ(GameCanvas::instance(world())->moves, c.crosses ? 1 : 0)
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
    // The first tap puts her ashore on bank 2, the second seats her again for the way back.
    tap("Girl");
    tap("Girl");
    row();
    wait(1.6);
    Vec3 start = ch("Girl").startPosition();
    tap("Girl");
    EXPECT_EQ(place("Girl"), "bank1");
    EXPECT_EQ(obj("Girl").position(), start);
}

// A tap that does not apply changes nothing and is silent: a character on the other bank, or
// any character while the boat is crossing.
TEST_F(Puzzle, TapsThatDoNotApplyAreIgnoredSilently) {
    // The keeper starts on bank 2, the boat at bank 1.
    struct Case {
        const char* who;
        bool crossing;
    };
    for (const Case& c : {Case{"Keeper", false}, Case{"Lion", true}, Case{"Fox", true}}) {
        start(12);
        if (c.crossing) {
            tap("Fox");
            row();
            wait(0.2);  // the boarding's row-button refresh is done
            ASSERT_TRUE(boat().isboatmoving);
        }
        Object* parent = obj(c.who).parent();
        Vec3 at = obj(c.who).localPosition();
        int load = boat().load();
        int taps = audio().count("Tap_Sound");
        tap(c.who);
        EXPECT_EQ(obj(c.who).parent(), parent) << c.who;
        EXPECT_EQ(obj(c.who).localPosition(), at) << c.who;
        EXPECT_EQ(boat().load(), load) << c.who;
        EXPECT_EQ(audio().count("Tap_Sound"), taps) << c.who << " plays no sound";
        EXPECT_FALSE(ch(c.who).callPending<&CharacterMovement::Disableboatbutton>()) << c.who;
    }
}

// Leaving frees a seat only at the boat's next refresh; then the first free seat is taken.
TEST_F(Puzzle, AFreedSeatIsTakenFromTheNextRefreshInSeatOrder) {
    start(3);
    tap("Son");
    tap("Daughter");
    world().queueTap(obj("Son"));     // off seat 0 ...
    world().queueTap(obj("Father"));  // ... but seat 0 still counts as taken in this frame
    frames(1);
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_EQ(place("Father"), "bank1");
    // The son's 50 is gone at once, although his seat was not yet free for the father.
    EXPECT_EQ(boat().load(), 50);
    EXPECT_FALSE(boat().seatsstatus[0]);
    EXPECT_TRUE(boat().seatsstatus[1]);
    tap("Father");
    EXPECT_TRUE(approximatelyEqual(obj("Father").position(), at("Boat/Seat0").position()));
    // The daughter's 50 and the father's 100. Boarding is not limited by weight here.
    EXPECT_EQ(boat().load(), 150);
    // Seat 0 was taken by the son and then by the father, seat 1 by the daughter.
    EXPECT_EQ(logged("charac sat at seat0"), 2);
    EXPECT_EQ(logged("charac sat at seat1"), 1);
}

// A character that starts on bank 2 uses its marker on bank 1 and its start place on bank 2.
TEST_F(Puzzle, ACharacterStartingOnBankTwoLandsAtItsMarkerOnBankOne) {
    start(12);
    Vec3 keeperStart = obj("Keeper").position();
    EXPECT_FALSE(ch("Keeper").charatshor1);
    tap("Fox");
    cross();
    // The fox lands and the keeper takes over the boat, which shows that the keeper can row as
    // well.
    tap("Fox");
    tap("Keeper");
    cross();
    EXPECT_TRUE(ch("Keeper").charatshor1);
    tap("Keeper");
    EXPECT_EQ(place("Keeper"), "bank1");
    EXPECT_TRUE(approximatelyEqual(obj("Keeper").position(), at("Markers/Keeper").position()));
    EXPECT_TRUE(ch("Keeper").charatshor1);
    // That one line is the fox's landing; the keeper's at bank 1 adds none.
    EXPECT_EQ(logged("charachter will move to shore2"), 1) << "written only when leaving at bank 2";
    tap("Keeper");
    tap("Rabbit");
    cross();
    tap("Keeper");
    EXPECT_EQ(place("Keeper"), "bank2");
    // Back on the bank where it started, the keeper returns to its exact first position, not to
    // the marker.
    EXPECT_EQ(obj("Keeper").position(), keeperStart);
    EXPECT_FALSE(ch("Keeper").charatshor1);
    EXPECT_EQ(logged("charachter will move to shore2"), 2);
}

TEST_F(Puzzle, RowerCheckLogsEachChildBeforeTheFirstRower) {
    start(2);
    tap("Girl");
    tap("Boatman");
    log().clear();
    row();
    // Children in order: the two seat anchors, the girl, then the boatman who rows.
    std::vector<std::string> expected = {"MoveBoat", "MoveCondition()", "Only boat Men can row the boat",
                                         "Only boat Men can row the boat", "Only boat Men can row the boat"};
    const auto lines = log().lines();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1);
}

// Seats are recorded as they are taken and left, not read back from positions: a passenger
// nudged on its seat (a mood animation, a shake) still holds it, and nobody else sits there.
TEST_F(Puzzle, ASeatIsHeldByWhoTookItWhereverItsPassengerIsDrawn) {
    start(3);
    tap("Son");
    frames(1);
    Object& son = obj("Son");
    const Vec3 p = son.position();
    son.setPosition(Vec3{p.x + 5, p.y, p.z});
    frames(1);
    EXPECT_TRUE(boat().seatsstatus[0]);
    EXPECT_EQ(boat().seatedOn(0), &son);
    tap("Daughter");
    EXPECT_EQ(boat().seatedOn(1), &obj("Daughter")) << "the next free seat, not the nudged one";
    EXPECT_EQ(logged("charac sat at seat1"), 1);
    tap("Son");
    EXPECT_EQ(place("Son"), "bank1");
    EXPECT_EQ(boat().seatedOn(0), nullptr);
    frames(1);
    EXPECT_FALSE(boat().seatsstatus[0]) << "free from the next update";
    EXPECT_TRUE(boat().seatsstatus[1]);
}

TEST_F(Puzzle, ABoatDisabledAndEnabledAgainNoLongerAnswersTheRowButton) {
    start(2);
    tap("Boatman");
    // Switching the boat off ends its listening to the row event, and switching it on again does
    // not resume it.
    boat().setEnabled(false);
    boat().setEnabled(true);
    row();
    EXPECT_EQ(GameCanvas::instance(world())->moves, 0);
    tap("Boat");
    EXPECT_EQ(GameCanvas::instance(world())->moves, 1) << "a tap on the boat still asks it directly";
}

TEST_F(Puzzle, AGrantedRewardStartsTheHintAndReportsItOnce) {
    start(2);
    auto* counter = obj("Managers").addComponent<ArrivalCounter>();
    InputController::ONHINT.add(counter, &ArrivalCounter::Arrived);
    auto hintsUsed = [this] {
        int n = 0;
        for (auto& e : Analytics_Controller::sent(world()))
            if (e.name == "Hint_Used" && e.params.size() == 1 && e.params[0].second == "2") ++n;
        return n;
    };
    int before = hintsUsed();
    AdManager::OnRewardedFinishedEvent.in(world()).raise(true);
    EXPECT_EQ(counter->arrivals, 1);
    EXPECT_EQ(hintsUsed(), before + 1);
    InputController::ONHINT.remove(counter, &ArrivalCounter::Arrived);
}

TEST_F(Puzzle, CloudMovesToWhatItTouchesAndLinesUseLocalPoints) {
    Object& root = world().createObject("Scratch");
    root.setPosition({5, 5, 0});
    Object& cloud = world().createObject("Cloud");
    Object& bump = world().createObject("Bump", &root);
    bump.setLocalPosition({1, 2, 0});
    bump.addComponent<cloudscript>()->cloud = &cloud;
    Object& other = world().createObject("Other");
    bump.getComponent<cloudscript>()->onCollisionEnter2D(other);
    EXPECT_EQ(cloud.position(), bump.position());
    EXPECT_TRUE(log().contains("hogaya"));

    Object& a = world().createObject("A", &root);
    a.setLocalPosition({1, 2, 3});
    Object& b = world().createObject("B", &root);
    b.setLocalPosition({-4, 0.5f, 7});
    root.addComponent<LineRenderer>();
    auto* line = root.addComponent<lineR>();
    line->pointsToConnect = {&a, &b};
    frames(1);
    EXPECT_EQ(root.getComponent<LineRenderer>()->positionCount(), 0) << "drawn 0.2 s after it starts";
    wait(0.25);
    auto& pts = root.getComponent<LineRenderer>()->points;
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], (Vec3{1, 2, 0}));
    EXPECT_EQ(pts[1], (Vec3{-4, 0.5f, 0}));
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// What the rules depend on can be seen on the characters: an oar on whoever can row where not
// everybody can, the weight on each character of a weight level.
struct Badges : GameFixture {};

TEST_F(Badges, ShowWhoRowsAndWhatEachWeighs) {
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        levelmanager1::instance(world())->LevelLoader(n);
        frames(1);
        // Gathered from both banks, since some levels start characters on bank 2.
        std::vector<Object*> cast;
        for (const char* bank : {"Shore1", "Shore2"})
            if (Object* s = level().find(bank))
                for (Object* c : s->children())
                    if (c->getComponent<CharacterMovement>()) cast.push_back(c);
        // Where everybody can row, an oar would tell the player nothing, so nobody may wear one.
        bool someCannot = std::any_of(cast.begin(), cast.end(), [](Object* c) { return !c->compareTag("rower"); });
        for (Object* c : cast) {
            SCOPED_TRACE(c->name());
            // Tests both directions: a missing badge fails, and so does one on a character that
            // should have none.
            EXPECT_EQ(c->find("OarBadge") != nullptr, someCannot && c->compareTag("rower"));
            if (level().compareTag("weightlevel")) {
                Object* w = c->find("WeightBadge");
                ASSERT_NE(w, nullptr);
                // The sprite's name ends in the weight, so a character of 50 must show
                // "art/badges/kg50".
                EXPECT_EQ(w->getComponent<SpriteRenderer>()->sprite,
                          "art/badges/kg" + std::to_string(c->getComponent<CharacterMovement>()->weight));
            }
        }
    }
}

}  // namespace
}  // namespace fl::test
