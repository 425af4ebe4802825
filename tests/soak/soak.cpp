// Seeded random play of the whole game, headless, with the game's invariants checked after
// every frame. A random player presses whatever lies under a random control or character (so
// popups cover what they cover), answers advertisements, switches languages, changes levels,
// restarts the game, and often plays a level's stored solution so that every level is reached.
//
//   ferry_soak [--frames N] [--seed S] [--data-dir DIR [--fresh]] [--trace]
//
// Exit status 0 when no invariant broke; otherwise 1, with the frame, the seed and the check.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"
#include "app/core/register.hpp"
#include "engine/core/world.hpp"
#include "engine/services/ads.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/toggle.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"

namespace {

using namespace fl;

// Handlers subscribed by probes inside each level: a call after the level went must never
// happen. Only the address is looked at, so a wrong call is seen without touching freed memory.
std::set<const void*> g_destroyedProbes;
// Counts calls that reached a destroyed probe. It is never set back, and check() reads it after
// every frame, so a single late call ends the run.
long g_lateCalls = 0;

// A component put into each new level by Soak::noteLevel. It subscribes to four game events and
// has no unsubscribe of its own, so it depends on the events dropping the handlers of a destroyed
// component; one that is still called shows up in g_lateCalls.
class SoakProbe : public Component {
public:
    // A new probe may be allocated at the address of a dead one. Without this erase its rightful
    // calls would be counted as late.
    SoakProbe() { g_destroyedProbes.erase(this); }
    void onEnable() override {
        movboat::OnBoatMoved.add(this, &SoakProbe::heard);
        InputController::ONRUN.add(this, &SoakProbe::heard);
        InputController::ONHINT.add(this, &SoakProbe::heard);
        LocalizationManager::Onlanguageclick.add(this, &SoakProbe::heard);
    }
    void onDestroy() override { g_destroyedProbes.insert(this); }
    void heard() {
        if (g_destroyedProbes.count(this)) ++g_lateCalls;
    }
};

// What the command line sets. An empty dataDir makes main() create a temporary directory and
// remove it after the run.
struct Options {
    long frames = 100000;
    unsigned seed = 1;
    std::filesystem::path dataDir;
    bool fresh = false;  // empty the data directory first
    bool trace = false;  // print each solution step
};

// Drives the game one frame at a time and keeps the player's state between frames. Its random
// choices all draw from rng_, so adding, removing or reordering a draw changes everything that
// follows for a given seed.
class Soak {
public:
    explicit Soak(const Options& o) : options_(o), rng_(o.seed) {
        AppOptions app;
        app.contentDir = defaultContentDir();
        app.dataDir = o.dataDir;
        app_ = std::make_unique<GameApp>(app);
        if (!app_->loadError().empty()) fail("the main scene did not load: " + app_->loadError());
    }

    int run() {
        // act() comes before step() so that its input is handled in the same frame, and check()
        // sees the result. Frames count from 1, which lets ranOutAt_ use 0 for "not yet".
        for (frame_ = 1; frame_ <= options_.frames; ++frame_) {
            act();
            world().step();
            check();
            if (!violation_.empty()) {
                std::fprintf(stderr, "soak: seed %u, frame %ld: %s\n", options_.seed, frame_, violation_.c_str());
                return 1;
            }
        }
        std::printf(
            "soak: seed %u, %ld frames, %ld invariant checks, no violation; levels reached up to %d, %ld wins, "
            "%ld losses, %ld solutions played, %ld hints shown, %ld restarts, %ld language switches, %ld advertisements "
            "answered\n",
            options_.seed, options_.frames, checks_, highest_, wins_, losses_, solutions_, hints_, restarts_, languages_,
            ads_);
        return 0;
    }

private:
    World& world() { return app_->world(); }
    // The draw lies in [0, 1), so a p of 0 never comes true and a p of 1 always does.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        // The vector must not be empty: size() - 1 would wrap round to a huge index. randomPress()
        // tests for that before it calls this.
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
    }
    // For a game that cannot start at all; it ends the process at once, while broken() lets the
    // current frame's checks finish.
    [[noreturn]] void fail(const std::string& why) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        std::exit(1);
    }
    // Keeps only the first violation of a frame, since later ones are often its consequences.
    void broken(const std::string& what) {
        if (violation_.empty()) violation_ = what;
    }
    // A missing object counts as not shown, and so does one whose parent is inactive.
    bool shown(const char* name) {
        Object* o = world().find(name, true);
        return o && o->activeInHierarchy();
    }

    // A player's press and release at `p`; both land in the next frame's input.
    void press(Vec2 p) {
        pointer_.press(world(), p);
        pointer_.release(world(), p);
    }
    // Presses where `o` is drawn, if it is on the screen; what lies on top takes the press. A
    // character half hidden by another is pressed where it shows, as a player would.
    bool pressOn(const Object& o) {
        // The layout is built afresh for each press, because objects may have moved or been hidden
        // since the last one.
        SceneLayout layout = SceneLayout::build(world());
        Vec2 at;
        if (!screenPosition(layout, o, at)) return false;
        // Tries the centre first, then four points at 20, 40 and 60 units from it, nearest first.
        // For an object at (100, 200) the second ring starts with (120, 200), then (80, 200),
        // (100, 220) and (100, 180). At r = 0 the five points are the same.
        for (float r : {0.0f, 20.0f, 40.0f, 60.0f})
            for (Vec2 d : {Vec2{0, 0}, Vec2{r, 0}, Vec2{-r, 0}, Vec2{0, r}, Vec2{0, -r}}) {
                Vec2 p{at.x + d.x, at.y + d.y};
                if (hitTest(layout, p).object == &o) {
                    press(p);
                    return true;
                }
            }
        // Nowhere on top (a seat drawn over its passenger): the tap a script would make.
        if (trace()) std::fprintf(stderr, "frame %ld: %s is covered; tapped directly\n", frame_, o.name().c_str());
        // Goes round the hit test, so pressOn() returns false only when the object has no position
        // on the screen.
        world().queueTap(const_cast<Object&>(o));
        return true;
    }
    bool trace() const { return options_.trace; }
    bool pressNamed(const char* name) {
        Object* o = world().find(name, true);
        return o && pressOn(*o);
    }

    // Takes at most one action per frame. The branches are in order of priority and each returns,
    // so a full-screen advertisement comes before popups, and popups come before the stored
    // solution.
    void act() {
        // A hint's demonstration opening, whichever press brought it.
        bool demo = shown("DemoPopup");
        // Counts only the change from hidden to shown, so a demonstration open for 50 frames is
        // one hint. It stands before the quiet test so that one opening during a wait is counted
        // too.
        if (demo && !demoShown_) ++hints_;
        demoShown_ = demo;
        // The player waits while the game goes on being stepped and checked. With quietUntil_ at
        // 115, frames up to 114 are skipped and frame 115 acts again.
        if (frame_ < quietUntil_) return;
        noteLevel();
        if (adNetwork(world()).screen().fullScreen != AdScreen::FullScreen::None) {
            // A full-screen advertisement: watched, closed, or failing now and then.
            double r = std::uniform_real_distribution<double>(0, 1)(rng_);
            world().queueInput([r, &w = world()] {
                auto& network = adNetwork(w);
                if (r < 0.7) network.watchToEnd();
                else if (r < 0.93) network.close(true);
                else network.failShowing();
            });
            ++ads_;
            return;
        }
        // The chances are per frame that gets this far, so 100000 frames give about 5 restarts and
        // 50 language switches at the most.
        if (chance(0.00005)) return restart();
        if (chance(0.0005)) return switchLanguage();
        // At 0.2 per frame the popup stays open for about five frames on average, which leaves
        // room for random presses while it is up.
        if (shown("WinPopup") && chance(0.2)) {
            ++wins_;
            solving_ = false;
            // The shares are 85% next, 7.5% replay and 7.5% back.
            pressNamed(chance(0.85) ? "NextButton" : (chance(0.5) ? "ReplayButton" : "BackButton"));
            quietUntil_ = frame_ + 2;
            return;
        }
        if (shown("LosePopup") && chance(0.2)) {
            ++losses_;
            solving_ = false;
            pressNamed(chance(0.8) ? "ReplayButton" : "BackButton");
            quietUntil_ = frame_ + 2;
            return;
        }
        // The remaining 1% falls through to the map pick and the random press, so about 0.35% of
        // the frames of a solution get a stray press that may upset it.
        if (solving_ && chance(0.99)) return solveStep();
        if (chance(solving_ ? 0.0002 : 0.002) && levelmanager1::instance(world())) {
            // A pick from the map, as the marker's arrival would make it.
            int top = std::max(1, world().settings().getInt("maxunlockedlevel", 1));
            int n = std::uniform_int_distribution<int>(1, top)(rng_);
            Ref<levelmanager1> lm = levelmanager1::instance(world());
            // The level manager may be gone by the time the queued input runs, so the Ref is
            // tested again inside.
            world().queueInput([lm, n] {
                if (lm) lm->LevelLoader(n);
            });
            return;
        }
        if (chance(0.35)) randomPress();
    }

    // Remembers a new level on screen: a probe goes into it, and most levels are solved.
    void noteLevel() {
        // Levels are told apart by their object, not their number, so the same level built again
        // as a new object gets its own probe and starts its solution from step 0. With no level,
        // lastLevel_ becomes empty.
        Object* level = levelmanager1::instance(world()) ? levelmanager1::instance(world())->thisLevel.get() : nullptr;
        if (level == lastLevel_.get()) return;
        lastLevel_ = Ref<Object>(level);
        if (!level) return;
        level->addComponent<SoakProbe>();
        highest_ = std::max(highest_, levelmanager1::instance(world())->levelno);
        solving_ = chance(0.75);
        step_ = 0;
        ranOutAt_ = 0;
        if (solving_) ++solutions_;
    }

    void randomPress() {
        SceneLayout layout = SceneLayout::build(world());
        std::vector<Vec2> targets;
        for (auto& e : layout.ui) {
            if (!e.object->getComponent<Button>() && !e.object->getComponent<Toggle>()) continue;
            // Only the part inside the clip area counts: a control scrolled halfway out is aimed
            // at in the centre of its visible half, and one wholly outside is left out.
            ScreenRect r = e.rect.intersect(e.clip);
            if (!r.empty()) targets.push_back(r.centre());
        }
        for (auto& [o, order] : layout.colliders) {
            Vec2 at;
            if (screenPosition(layout, *o, at)) targets.push_back(at);
        }
        // Now and then a point anywhere on the screen is pressed, which also reaches places
        // without a control. It is the only choice when there are no targets.
        if (targets.empty() || chance(0.05)) {
            std::uniform_real_distribution<float> x(0, kScreenWidth), y(0, kScreenHeight);
            press({x(rng_), y(rng_)});
            return;
        }
        press(pick(targets));
    }

    // One step of the level's stored solution, through the screen as a player would do it.
    void solveStep() {
        // The rules popup is closed first and no step is used up, so the solution goes on from the
        // same step_.
        if (shown("Rulespopup")) {
            pressNamed("RulesCloseButton");
            quietUntil_ = frame_ + 2;
            return;
        }
        auto* lm = levelmanager1::instance(world()).get();
        Object* level = lm ? lm->thisLevel.get() : nullptr;
        levelhint* hint = level ? level->getComponentInChildren<levelhint>() : nullptr;
        if (!hint || !shown("GameCanvas")) return;
        // An open popup would take the presses, so the step waits. The win and lose popups are
        // answered in act(); the others wait for a random press.
        for (const char* popup : {"WinPopup", "LosePopup", "Settingpopup", "InventoryPopup", "LanguagePopup",
                                  "DemoPopup", "RewardedAdPopup"})
            if (shown(popup)) return;
        movboat* boat = level->getComponentInChildren<movboat>();
        if (!boat || boat->isboatmoving) return;
        // With a last arrival at frame 1000, nothing happens until frame 1150, which gives the win
        // time to appear before the level is replayed.
        if (step_ >= hint->steps.size()) {
            // The win comes half a second after the last arrival.
            if (ranOutAt_ == 0) ranOutAt_ = frame_;
            if (frame_ - ranOutAt_ < 150) return;
            ranOutAt_ = 0;
            // The solution ran out without a win (a random press got in between): start over.
            if (options_.trace)
                std::fprintf(stderr, "frame %ld: level %d: solution ran out\n", frame_, lm->levelno);
            // step_ is left alone here; noteLevel() sets it to 0 when the new level object
            // appears. If none does, the wait begins again and the replay is asked for once more.
            Ref<levelmanager1> again = levelmanager1::instance(world());
            world().queueInput([again] {
                if (again) again->OnReplay();
            });
            quietUntil_ = frame_ + 2;
            return;
        }
        const GameStep& s = hint->steps[step_];
        if (options_.trace)
            std::fprintf(stderr, "frame %ld: level %d: step %zu of %zu: %s\n", frame_, lm->levelno, step_,
                         hint->steps.size(),
                         s.type == StepType::CharacterMovement && s.character ? s.character->object().name().c_str()
                                                                              : "row");
        if (s.type == StepType::CharacterMovement) {
            if (s.character) pressOn(s.character->object());
            quietUntil_ = frame_ + 15;
        } else {
            pressNamed("RowButton");
            quietUntil_ = frame_ + 100;
        }
        // Moves on even if the press found nothing. A missed step shows up later as a solution
        // that ran out, and the replay recovers from it.
        ++step_;
    }

    // The language is drawn before the input is queued. It may be the one already in use, so the
    // count is of requests, not of changes.
    void switchLanguage() {
        if (!LocalizationManager::instance(world())) return;
        ++languages_;
        Ref<LocalizationManager> lang = LocalizationManager::instance(world());
        bool hindi = chance(0.5);
        world().queueInput([lang, hindi] {
            if (lang) lang->setlanguage(hindi ? "Hindi" : "English");
        });
    }

    // The level reference and any held press belong to the running game, so they are dropped
    // before it restarts. Later code asks world() again instead of keeping a reference.
    void restart() {
        ++restarts_;
        lastLevel_.reset();
        solving_ = false;
        pointer_.cancel();
        app_->restart();
    }

    // ---- invariants ----------------------------------------------------------------------

    void expect(bool holds, const std::string& what) {
        ++checks_;
        if (!holds) broken(what);
    }

    void check() {
        int boats = 0;
        world().forEachObject([&](Object& o) {
            // An object already marked for destruction is left out, since a level being replaced
            // may still be there beside its successor.
            if (o.getComponent<movboat>() && !o.pendingDestroy()) ++boats;
        });
        expect(boats <= 1, "one level object at most, found " + std::to_string(boats) + " boats");
        if (GameCanvas::instance(world()))
            expect(GameCanvas::instance(world())->moves >= 0, "the move counter is " + std::to_string(GameCanvas::instance(world())->moves));
        expect(g_lateCalls == 0, "a handler of a destroyed component was called");
        auto state = static_cast<int>(GameManager::GetState(world()));
        expect(state >= 0 && state <= 10, "the game state is " + std::to_string(state));

        Object* level = levelmanager1::instance(world()) ? levelmanager1::instance(world())->thisLevel.get() : nullptr;
        movboat* boat = level ? level->getComponentInChildren<movboat>() : nullptr;
        // A boat that has not started may not have its passengers and flags set up yet, so the
        // side and seat checks wait for it.
        if (!boat || !boat->started()) return;
        checkSides(*level, *boat);
        // A lost crossing plays its rule's short scene, which may move the passengers.
        if (!ArrivalJudgement::lost(world())) checkSeats(*boat);
    }

    // Walks the whole tree below the object, so passengers, who are children of the boat, are
    // found along with those on the banks.
    static void collect(Object& o, std::vector<CharacterMovement*>& out) {
        if (auto* c = o.getComponent<CharacterMovement>()) out.push_back(c);
        for (Object* child : o.children()) collect(*child, out);
    }

    // Compares two records of where a character is: the place given by placeOf() and the side
    // flag, true for bank 1. With the boat at shore 2, a passenger's flag must be false. Any other
    // place is not checked.
    void checkSides(Object& level, movboat& boat) {
        std::vector<CharacterMovement*> cast;
        collect(level, cast);
        for (CharacterMovement* c : cast) {
            if (!c->started()) continue;
            std::string place = placeOf(*c);
            const std::string who = c->object().name();
            if (place == "bank1")
                expect(c->charatshor1, who + " stands on bank 1 with its side flag on bank 2");
            else if (place == "bank2")
                expect(!c->charatshor1, who + " stands on bank 2 with its side flag on bank 1");
            else if (place == "boat")
                expect(c->charatshor1 == boat.boatAtShore1, who + " is in the boat with a side flag that is not the boat's");
        }
    }

    // Takes the boat's direct children as the truth and compares seats and load with them:
    // passengers weighing 2 and 1 must give a load of 3.
    void checkSeats(movboat& boat) {
        std::vector<Object*> seated;
        int load = 0;
        for (Object* child : boat.object().children()) {
            if (auto* c = child->getComponent<CharacterMovement>()) {
                seated.push_back(child);
                load += c->weight;
            }
        }
        expect(seated.size() <= boat.SeatsTransform.size(), std::to_string(seated.size()) + " characters in a boat of " +
                                                                std::to_string(boat.SeatsTransform.size()) + " seats");
        expect(boat.load() == load, "the boat's load is " + std::to_string(boat.load()) + " with passengers weighing " +
                                        std::to_string(load));
        std::vector<int> onSeat(boat.SeatsTransform.size(), 0);
        for (Object* c : seated) {
            bool found = false;
            for (std::size_t s = 0; s < boat.SeatsTransform.size(); ++s) {
                Object* seat = boat.SeatsTransform[s].get();
                if (!seat) continue;
                Vec3 d = c->position() - seat->position();
                // Depth is ignored, as only x and y count. An offset of (0.006, 0.006) is about
                // 0.0085 away and still on the seat.
                if (std::hypot(d.x, d.y) < 0.01f) {
                    ++onSeat[s];
                    found = true;
                }
            }
            expect(found, c->name() + " is in the boat but on no seat");
        }
        // The total may fit the boat while two passengers share a seat and another stays empty;
        // this catches that.
        for (std::size_t s = 0; s < onSeat.size(); ++s)
            expect(onSeat[s] <= 1, std::to_string(onSeat[s]) + " characters on seat " + std::to_string(s));
    }

    Options options_;
    std::mt19937 rng_;
    std::unique_ptr<GameApp> app_;
    PointerInput pointer_;
    long frame_ = 0;
    long quietUntil_ = 0;
    Ref<Object> lastLevel_;
    bool solving_ = false;
    std::size_t step_ = 0;
    long ranOutAt_ = 0;
    std::string violation_;
    long checks_ = 0, wins_ = 0, losses_ = 0, solutions_ = 0, hints_ = 0, restarts_ = 0, languages_ = 0, ads_ = 0;
    bool demoShown_ = false;
    int highest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "soak: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--frames") o.frames = std::atol(value().c_str());
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--fresh") o.fresh = true;
        else if (a == "--trace") o.trace = true;
        else {
            std::fprintf(stderr, "usage: ferry_soak [--frames N] [--seed S] [--data-dir DIR [--fresh]] [--trace]\n");
            return 2;
        }
    }
    // std::atol gives 0 for text that is no number, so "--frames abc" is turned away here too.
    if (o.frames <= 0) {
        std::fprintf(stderr, "soak: --frames needs a positive number\n");
        return 2;
    }
    // Stays empty when the caller names a directory, so the clean-up at the end removes only one
    // created for this run.
    std::filesystem::path made;
    if (o.dataDir.empty()) {
        // The random part keeps two runs with the same seed from sharing a directory.
        made = std::filesystem::temp_directory_path() / ("ferry-soak-" + std::to_string(o.seed) + "-" +
                                                        std::to_string(std::random_device{}()));
        o.dataDir = made;
    }
    if (o.fresh) {
        std::error_code ec;
        std::filesystem::remove_all(o.dataDir, ec);
    }
    registerCoreCommands();
    // The Soak is a temporary, destroyed at the end of this statement, so the game is closed
    // before its directory is removed below.
    int rc = Soak(o).run();
    if (!made.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    }
    return rc;
}
