// One judgement per crossing, played on the shipped levels: the rules judge the arrival with
// the passengers where they arrived, a win is only decided when no rule condemned it, a loss
// stands, and a demonstration never decides anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/AdManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Arrival : GameFixture {
    void start(int level) {
        levelmanager1::instance(world())->LevelLoader(level);
        frames(1);
        GameManager::instance(world())->SetState(GameStates::playstate);
    }
    // One tap per frame, as a finger does: a seat left in one frame is free in the next.
    void board(std::initializer_list<const char*> names) {
        for (auto* n : names) {
            ch(n).MoveCharacter();
            frames(1);
        }
    }
    // Puts characters straight onto a bank (the rest stay where they are), the boat at bank 1.
    void placeOnBanks(const std::map<std::string, int>& banks) {
        for (auto& [name, bank] : banks) {
            CharacterMovement& c = ch(name);
            bool one = bank == 1;
            c.object().setParent(one ? c.ground1.get() : c.ground2.get());
            bool home = one == c.startedOnShore1();
            c.object().setPosition(home ? c.startPosition() : c.finalpos->position());
            c.charatshor1 = one;
        }
        frames(1);
    }
    // Sends the boat and watches every frame until `seconds` after it set off.
    struct Watched {
        bool everWon = false;
        GameStates end = GameStates::playstate;
    };
    Watched crossAndWatch(double seconds) {
        Watched w;
        InputController::ONRUN.in(world()).raise();
        const double until = world().time() + seconds;
        while (world().time() < until) {
            frames(1);
            w.everWon = w.everWon || GameManager::GetState(world()) == GameStates::WinState ||
                        obj("WinPopup").activeSelf();
        }
        w.end = GameManager::GetState(world());
        return w;
    }
    std::string reason() { return GameManager::instance(world())->Goreason->text; }
    void earnHint() {
        AdManager::Instance(world())->OnRewardedFinished(true);
        wait(0.4);
    }
    int mostMoves = 0;
    void settle() {
        frames(1);
        mostMoves = std::max(mostMoves, GameCanvas::instance(world())->moves);
        if (boat().isboatmoving) wait(1.6);
    }
    void next() {
        InputController::ONNEXTHINT.in(world()).raise();
        settle();
    }
    void previous() {
        InputController::ONPREVIOUSHINT.in(world()).raise();
        settle();
    }
};

// Level 16 in three crossings: the last one carries two ordinary men. Were the passengers
// taken off first, the strongest-man rule would find an empty boat.
TEST_F(Arrival, TheRulesJudgeTheArrivalWithThePassengersStillAboard) {
    start(16);
    log().clear();
    board({"Strongest", "Man1"});
    ASSERT_FALSE(crossAndWatch(2).everWon);
    board({"Man1"});
    ASSERT_FALSE(crossAndWatch(2).everWon);
    board({"Man2", "Man3"});
    Watched w = crossAndWatch(5);
    EXPECT_FALSE(w.everWon);
    EXPECT_EQ(w.end, GameStates::FailedState);
    EXPECT_EQ(reason(),
              "The boat cannot carry that crew: the strongest man must be aboard, alone or with just one other man.");
    EXPECT_FALSE(log().contains("Gamewon"));
    EXPECT_EQ(audio().count("Win_Sound"), 0);
    EXPECT_EQ(GameCanvas::instance(world())->moves, 3);
}

// Level 12's old five-crossing answer: the fox and the rabbit arrive alone together while
// the keeper stays on bank 1. Everybody the win counts is across, but the rule owns the
// crossing although its own failure only comes a second later.
TEST_F(Arrival, ARuleWhoseFailureComesLaterStillOwnsTheCrossing) {
    start(12);
    const int unlocked = world().settings().getInt("maxunlockedlevel", 1);
    log().clear();
    board({"Fox"});
    crossAndWatch(2);
    board({"Fox", "Keeper"});
    crossAndWatch(2);
    board({"Lion"});
    crossAndWatch(2);
    board({"Lion", "Fox"});
    crossAndWatch(2);
    board({"Keeper", "Rabbit"});
    ASSERT_STREQ(placeOf(ch("Keeper")), "bank1");
    Watched w = crossAndWatch(4);
    EXPECT_FALSE(w.everWon) << "no win popup at any moment";
    EXPECT_EQ(w.end, GameStates::FailedState);
    EXPECT_EQ(reason(), "The fox caught the rabbit: they were together without the keeper.");
    EXPECT_EQ(audio().count("Win_Sound"), 0);
    auto& lines = log().lines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("EventLevelUp", 0) == 0; }))
        << "no level-up report";
    EXPECT_EQ(world().settings().getInt("maxunlockedlevel", 1), unlocked);
    EXPECT_FALSE(obj("WinPopup").activeSelf());
}

// Level 8: the tenth crossing passes the move limit while it is under way; the arrival that
// brings the last child over is no win.
TEST_F(Arrival, ALimitPassedOnTheWayLosesThatCrossing) {
    start(8);
    placeOnBanks({{"Father", 2}, {"Mother", 2}, {"Daughter", 2}});
    GameCanvas::instance(world())->moves = 9;
    board({"Son"});
    Watched w = crossAndWatch(3);
    EXPECT_EQ(GameCanvas::instance(world())->moves, 10);
    EXPECT_FALSE(w.everWon);
    EXPECT_EQ(w.end, GameStates::FailedState);
    EXPECT_EQ(reason(), "That was more than 9 crossings.");
}

// Stepping a demonstration back and forth counts moves past level 8's limit, and playing
// level 17's to its end swaps the groups: neither decides anything, and closing gives back
// the player's level with its move counter.
TEST_F(Arrival, ADemonstrationNeverWinsOrLoses) {
    for (int number : {8, 17}) {
        SCOPED_TRACE("level " + std::to_string(number));
        start(number);
        mostMoves = 0;
        earnHint();
        ASSERT_EQ(GameManager::GetState(world()), GameStates::DemoState);
        const int steps = static_cast<int>(hint().steps.size());
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < steps / 2; ++i) next();
            for (int i = 0; i < steps / 3; ++i) previous();
        }
        while (hint().stepIndex() < steps - 1) next();
        if (number == 8) {
            EXPECT_GT(mostMoves, 9) << "the demonstration went past the level's move limit";
        }
        wait(3);
        EXPECT_EQ(GameManager::GetState(world()), GameStates::DemoState);
        EXPECT_FALSE(obj("WinPopup").activeSelf());
        EXPECT_FALSE(obj("LosePopup").activeSelf());
        next();  // past the last step: the demonstration ends
        EXPECT_FALSE(hint().demonstrating());
        EXPECT_EQ(GameCanvas::instance(world())->moves, 0);
        wait(3);
        EXPECT_EQ(GameManager::GetState(world()), GameStates::DemoState) << "nothing decided after the close";
        EXPECT_FALSE(ArrivalJudgement::lost(world()));
        // The player's own game goes on and is judged again.
        GameManager::instance(world())->SetState(GameStates::playstate);
    }
}

// A component that claims the win on every arrival, as the win conditions do.
class Claimer : public Component {
public:
    int wins = 0;
    void start() override { movboat::OnBoatMoved.add(this, &Claimer::arrived); }
    void onDestroy() override { movboat::OnBoatMoved.remove(this, &Claimer::arrived); }

private:
    void arrived() {
        ArrivalJudgement::claimWin(*this, [this] { ++wins; });
        ArrivalJudgement::claimWin(*this, [this] { ++wins; });
    }
};

// A loss stands for the attempt: later arrivals of that boat decide nothing; the next
// attempt (a new boat) is judged afresh. A rule attached after the win condition still
// condemns the arrival the win claimed, and only the first claim of an arrival counts.
TEST_F(Arrival, ALossFoundOnTheArrivalStandsForTheRestOfTheAttempt) {
    auto attempt = [&](const std::string& name) -> std::pair<movboat*, Claimer*> {
        Object& o = world().createObject(name);
        auto* b = o.addComponent<movboat>();
        auto* c = o.addComponent<Claimer>();
        frames(1);
        return {b, c};
    };
    auto [boat1, claimer1] = attempt("Attempt1");
    ArrivalJudgement::judgeArrival(*boat1);
    EXPECT_EQ(claimer1->wins, 1) << "one win per arrival";
    struct Condemner : Component {
        void start() override { movboat::OnBoatMoved.add(this, &Condemner::arrived); }
        void onDestroy() override { movboat::OnBoatMoved.remove(this, &Condemner::arrived); }
        void arrived() { ArrivalJudgement::condemn(world()); }
    };
    auto* rule = boat1->object().addComponent<Condemner>();
    frames(1);
    ArrivalJudgement::judgeArrival(*boat1);
    EXPECT_EQ(claimer1->wins, 1) << "condemned after the claim, in the same arrival";
    EXPECT_TRUE(ArrivalJudgement::lost(world()));
    world().destroy(&rule->object());
    frames(1);
    auto [boat2, claimer2] = attempt("Attempt2");
    ArrivalJudgement::crossingStarted(*boat2);
    EXPECT_FALSE(ArrivalJudgement::lost(world())) << "a new attempt";
    ArrivalJudgement::judgeArrival(*boat2);
    EXPECT_EQ(claimer2->wins, 1);
    ArrivalJudgement::condemn(world());
    ArrivalJudgement::judgeArrival(*boat2);
    EXPECT_EQ(claimer2->wins, 1) << "a later arrival of a lost attempt is not judged";
}

}  // namespace
}  // namespace fl::test
