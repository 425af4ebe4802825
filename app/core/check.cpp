// The level designer's proof: `ferrylogic check` and `ferrylogic solve`.
//
// Every crossing the search considers is judged by the level itself: the level is loaded in a
// headless game, the characters are put where the arrangement says, the passengers are tapped
// aboard and the boat is sent across through the row command, and the frames run until the
// level's own rule components have decided (the game enters the failed or the won state) or
// the level has gone quiet. No rule is restated here.
#include "app/core/check.hpp"
#include "app/core/register.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>
#include <unordered_map>

#include "app/core/check_assets.hpp"
#include "app/core/check_spots.hpp"
#include "app/core/commands.hpp"
#include "app/core/generate.hpp"
#include "app/core/make_level.hpp"
#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/core/tree.hpp"
#include "engine/core/world.hpp"
#include "engine/data/resources.hpp"
#include "engine/data/typeinfo.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/stored_file.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Counted.hpp"
#include "game/crossing/Grade.hpp"
#include "game/crossing/SceneLevel.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/flow/win.hpp"
#include "game/hints/levelhint.hpp"
#include "game/rules/RuleFrame.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"

namespace fl {
namespace {

// A data directory of its own, so that checking never touches the player's progress. It is
// removed at the end, so what the games store there need not be flushed to disk.
struct ScratchDir {
    std::filesystem::path path;
    // Two random numbers go into the folder's name, so runs that happen at the same time do not
    // share one. The folder is created before it is announced with setScratchFolder, so it exists
    // by the time a game can be told to store there.
    ScratchDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("ferrylogic-check-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
        setScratchFolder(path, true);
    }
    ~ScratchDir() {
        // The destructor takes back the announcement made in the constructor before it deletes the
        // folder. remove_all gets an error code so that a file that cannot be deleted does not
        // throw out of a destructor.
        setScratchFolder(path, false);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other, so copying is ruled out.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Hears the boat's arrival (subscribed after the level's own handlers, so it hears it last)
// and the reasons the rules write. Not a component: nothing of the checker is in the scene.
// Once it is gone its subscriptions are never called, so it leaves them to the world.
class Listener : public Lived {
public:
    // Raised by heard() and lowered by Judge::cross() just before it sends the boat, so it speaks
    // of the present crossing alone.
    bool arrived = false;
    // Grows for as long as the listener lives and ends up as the level's list of failure reasons.
    // `recent` gets the same keys but is emptied by Judge::takeRecentReasons(), which lets a
    // caller tie keys to one crossing.
    std::set<std::string> reasons;
    std::set<std::string> recent;
    void listenToArrivals(World& world) {
        // This runs again after each rebuild of the level, whose new components have subscribed in
        // the meantime. Removing and adding moves the listener behind them and keeps it from being
        // subscribed twice.
        movboat::OnBoatMoved.in(world).remove(this, &Listener::heard);
        movboat::OnBoatMoved.in(world).add(this, &Listener::heard);
    }
    void listenToReasons(World& world) { RuleFrame::OnReasonWritten.in(world).add(this, &Listener::reason); }

private:
    void heard() { arrived = true; }
    void reason(const std::string& key) {
        reasons.insert(key);
        recent.insert(key);
    }
};

// Refused covers a passenger who did not board, a boat that did not start and a boat that did not
// arrive in time. Continue means that the crossing ended with neither the failed nor the won state
// entered.
enum class Verdict { Refused, Continue, Lost, Won };

// Where everybody stands between two crossings, with nobody aboard. The bits of bank1 follow the
// order of Judge's chars_, so an arrangement has meaning only for the level that is bound at the
// moment.
struct Arrangement {
    std::uint32_t bank1 = 0;  // bit i: character i on bank 1
    bool boat1 = true;
    int time = 0;  // what a rule keeps from crossing to crossing (the time spent, on timed levels)
    // Packs the boat into bit 0, the bank into bits 1 to 32 and the time above them. With
    // characters 0 and 2 on bank 1, the boat there and time 2, the key is 2 * 2^33 + 5 * 2 + 1 =
    // 17179869195. Judge::judge() folds it into the trace.
    std::uint64_t key() const {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(time)) << 33) |
               (static_cast<std::uint64_t>(bank1) << 1) | (boat1 ? 1u : 0u);
    }
};


// Every component of the level with its type and the types it derives from, in level order.
template <class F>
void eachDeclaration(Object& root, F&& fn) {
    // The callback gets the component's own type, which may be null, and has to follow `base`
    // itself to reach the inherited declarations. The callers below do so with a loop that ends at
    // null.
    walkTree(root, [&](Object& o) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            fn(*c, c->type());
        }
    });
}

// Nothing of the level is scheduled, moving or about to act in its next update.
bool levelQuiet(World& w, Object& level) {
    // Tweens are counted for the whole world, so one that runs outside the level also keeps the
    // level from being called quiet.
    if (w.tweens().running() > 0) return false;
    bool pending = false;
    walkTree(level, [&](Object& o) {
        for (std::size_t i = 0; i < o.componentCount() && !pending; ++i) {
            const Component& c = *o.component(i);
            const TypeInfo* t = c.type();
            // An active component whose type is not registered counts as busy, since nothing tells
            // whether it acts. One whose type updates counts as busy too, unless that type has a
            // resting test and the test says yes. A level with a component that never rests is
            // therefore run to the frame limit of the caller.
            if (w.hasCall(c, "") || w.hasRoutine(c) ||
                (c.isActiveAndEnabled() && (!t || (t->updates && (!t->resting || !t->resting(c))))))
                pending = true;
        }
        return !pending;
    });
    return !pending;
}

// The level in a headless game, ready to judge crossings.
class Judge {
public:
    // Starts a whole game on the scratch folder but loads no level yet; load() does that after the
    // caller has looked at bootError(). The reasons are subscribed to once here because that event
    // belongs to the world and outlives each rebuilt level, unlike the order of the arrival
    // handlers.
    Judge(const AppOptions& base, int number, const CheckSettings& settings)
        : number_(number), plainFrames_(settings.plainFrames), reloadEachTime_(settings.reloadEachTime) {
        AppOptions o = base;
        o.dataDir = scratch_.path;
        o.echoLog = false;
        app_ = std::make_unique<GameApp>(o);
        listener_.listenToReasons(world());
    }

    GameApp& app() { return *app_; }
    World& world() { return app_->world(); }
    const std::string& bootError() const { return app_->loadError(); }

    // Loads (or reloads) the level; the message of the loader when it cannot.
    std::string load() {
        // Returns an empty string on success. The steps depend on each other: the level is
        // created, one frame lets its components start, then bind() collects what they have set
        // up, and last the listener lines up behind the handlers they subscribed.
        auto* lm = levelmanager1::instance(world()).get();
        if (!lm) return "the main scene has no level manager";
        const DataLevel* entry = lm->levelData ? lm->levelData->GetLevel(number_) : nullptr;
        if (!entry) return "the level list has no level " + std::to_string(number_);
        // The level's data is checked on the first load only, where a LoadError becomes the
        // returned message. Later loads use the same level and skip the check, since load() may
        // run many times during a search.
        if (!loadedOnce_) {
            try {
                world().resources().check(world(), entry->NAME_LEVEL);
            } catch (const LoadError& e) {
                return e.what();
            }
        }
        lm->LevelLoader(number_);
        if (!lm->thisLevel) return "the level did not load";
        world().step();  // the level's components start
        level_ = lm->thisLevel;
        bind();
        listener_.listenToArrivals(world());
        loadedOnce_ = true;
        return {};
    }

    Object* level() const { return level_.get(); }
    const std::vector<Ref<Object>>& characters() const { return chars_; }
    const std::vector<std::string>& paths() const { return paths_; }
    movboat* boat() const { return boat_.get(); }
    Arrangement start() const { return start_; }
    // Zero without a boat, in which case nextCrew() finds no crew at all.
    int seats() const { return boat_ ? static_cast<int>(boat_->SeatsTransform.size()) : 0; }
    const std::set<std::string>& reasons() const { return listener_.reasons; }
    // The keys written since the last call, and the lose popup's words now.
    std::set<std::string> takeRecentReasons() { return std::exchange(listener_.recent, {}); }
    std::string shownReason() {
        auto* gm = GameManager::instance(world()).get();
        return gm && gm->Goreason ? gm->Goreason->text : std::string();
    }
    // The popup keeps its words until something replaces them. Clearing them before a crossing
    // means that what shownReason() gives afterwards was written by that crossing.
    void clearShownReason() {
        if (auto* gm = GameManager::instance(world()).get(); gm && gm->Goreason) gm->Goreason->text.clear();
    }
    int judged() const { return judged_; }
    std::uint64_t trace() const { return trace_; }
    const SpotWatch& spots() const { return spots_; }

    // Judges a crossing from any arrangement without playing the way to it, because place() sets
    // up everything first. `after` is written only for Continue and otherwise keeps what the
    // caller had in it. A non-empty `reload` means that the level could not be rebuilt after a
    // loss or a win, and the judge has no level to go on with.
    Verdict judge(const Arrangement& a, int moves, const std::vector<int>& passengers, Arrangement& after,
                  std::string& reload) {
        ++judged_;
        reload.clear();
        place(a, moves);
        spots_.look(chars_);
        world().step();  // the boat refreshes its seats
        Verdict v = cross(passengers, after);
        // Folds the verdict, the arrangement after it and the frame count into a running number.
        // Each value is mixed in by xor and a multiplication, so the order of the crossings
        // counts, and a change in the frames used shows even where the verdicts stay the same.
        for (std::uint64_t x : {static_cast<std::uint64_t>(v), after.key(),
                                static_cast<std::uint64_t>(world().frameCount())})
            trace_ = (trace_ ^ x) * 1099511628211ull;
        // A refused or continuing crossing needs no rebuild, since the next place() puts
        // characters and boat where they belong. Once the level is decided its components and the
        // game state have moved on. A win goes through the full load, a loss through the shorter
        // reset() unless every reload was asked for.
        if (v == Verdict::Lost || v == Verdict::Won) reload = reloadEachTime_ || v == Verdict::Won ? load() : reset();
        return v;
    }

    // The pairs whose tap areas overlap when both stand on bank 1 (bank1 true) or bank 2:
    // a position is looked at by whether it puts such a pair together.
    struct Clash {
        // Indexes into chars_, with a smaller than b because the pairs are formed in that order.
        int a, b;
        bool bank1;
    };
    // Stands all characters on one bank, measures each pair, then does the same on the other bank
    // and puts the start arrangement back. The caller gets a list it can hold against any number
    // of positions without placing anybody again.
    std::vector<Clash> clashesWhenTogether() {
        std::vector<Clash> out;
        for (bool one : {true, false}) {
            Arrangement all;
            // The mask has one bit per character: three of them give (1 << 3) - 1 = 7. Shifting a
            // 32-bit value by 32 is undefined in C++, so 32 characters or more take the full mask
            // instead.
            all.bank1 = one ? (chars_.size() >= 32 ? ~0u : (1u << chars_.size()) - 1) : 0u;
            place(all, 0);
            for (std::size_t i = 0; i < chars_.size(); ++i)
                for (std::size_t k = i + 1; k < chars_.size(); ++k)
                    if (SpotWatch::overlap(*chars_[i], *chars_[k]))
                        out.push_back(Clash{static_cast<int>(i), static_cast<int>(k), one});
        }
        place(start_, 0);
        return out;
    }
    // Works on the two characters as they stand at the moment, so placeForClash() with the clash's
    // bank has to come first.
    void recordClash(const Clash& c) { spots_.clash(*chars_[static_cast<std::size_t>(c.a)], *chars_[static_cast<std::size_t>(c.b)]); }
    void placeForClash(bool bank1) {
        Arrangement all;
        all.bank1 = bank1 ? (chars_.size() >= 32 ? ~0u : (1u << chars_.size()) - 1) : 0u;
        place(all, 0);
    }

private:
    // After a loss only the level must start afresh: the game's own load also writes analytics
    // and progress, refreshes the map and hides the stars, none of which judges. So the level is
    // built again from its checked template and the popups are left as a load leaves them.
    std::string reset() {
        // The same order as in load(): new level, one frame, bind(), then the listener. An empty
        // string again means success.
        auto* lm = levelmanager1::instance(world()).get();
        world().destroy(level_.get());
        lm->thisLevel = Ref<Object>(world().instantiate(lm->levelName));
        if (!lm->thisLevel) return "the level did not load";
        // The game still stands in the failed state from the crossing just judged. Left there,
        // decided() would be true in the first frame of the next crossing and count it as lost.
        if (auto* gm = GameManager::instance(world()).get()) gm->SetState(GameStates::RuleState);
        world().step();  // the old level goes, the new one's components start
        level_ = lm->thisLevel;
        bind();
        listener_.listenToArrivals(world());
        return {};
    }

    // Collects everything judge() needs from the level just built. It has to run after every
    // rebuild, because the references from before point into the level that was destroyed. chars_,
    // paths_, home1_ and home2_ are filled together, so one index, and the same bit of bank1,
    // means the same character in all of them.
    void bind() {
        chars_.clear();
        paths_.clear();
        home1_.clear();
        home2_.clear();
        Object* s1 = level_->find("Shore1");
        Object* s2 = level_->find("Shore2");
        Object* b = level_->find("Boat");
        boat_ = Ref<movboat>(b ? b->getComponent<movboat>() : nullptr);
        start_ = {};
        int i = 0;
        // Shore1's characters are numbered before those of Shore2, each shore in the order of its
        // children. Children without a CharacterMovement are scenery to the search and get no
        // number.
        for (Object* shore : {s1, s2}) {
            if (!shore) continue;
            for (Object* c : shore->children()) {
                auto* cm = c->getComponent<CharacterMovement>();
                if (!cm) continue;
                chars_.emplace_back(c);
                paths_.push_back("@" + shore->name() + "/" + c->name());
                Vec3 here = c->position();
                // The place on the other bank is the character's finalpos or, without one, its own
                // place mirrored at x = 0: a character at x = -3 stands at x = 3 across the river.
                // Which of the two is home1_ depends on the shore it was found under.
                Vec3 there = cm->finalpos ? cm->finalpos->position() : Vec3{-here.x, here.y, here.z};
                bool onOne = shore == s1;
                home1_.push_back(onOne ? here : there);
                home2_.push_back(onOne ? there : here);
                // The starting bank comes from the character's own flag, which place() and cross()
                // also use, and not from the shore object that holds it.
                if (cm->charatshor1) start_.bank1 |= (1u << i);
                ++i;
            }
        }
        start_.boat1 = true;
        keeper_.reset();
        keep_ = nullptr;
        eachDeclaration(*level_, [&](Component& c, const TypeInfo* t) {
            // The first component in level order whose type, or a type it derives from, has a
            // carried value becomes the keeper, and the search stops there. Arrangement has room
            // for a single such number.
            for (; t && !keeper_; t = t->base)
                if (auto* f = checkerFacts(t->name); f && f->carried) {
                    keeper_ = Ref<Component>(&c);
                    keep_ = f->carried;
                }
        });
    }

    // Puts the level into arrangement `a` as if `moves` crossings had been made. Parent, position
    // and flag are all set for every character, whether or not it moved, so nothing is left over
    // from the crossing judged before.
    void place(const Arrangement& a, int moves) {
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            Object* c = chars_[i].get();
            auto* cm = c->getComponent<CharacterMovement>();
            bool one = (a.bank1 >> i) & 1u;
            c->setParent(one ? cm->ground1.get() : cm->ground2.get());
            c->setPosition(one ? home1_[i] : home2_[i]);
            cm->charatshor1 = one;
        }
        boat_->object().setPosition(a.boat1 ? boat_->dock1() : boat_->dock2());
        boat_->boatAtShore1 = a.boat1;
        // Comes after the characters have been taken off the boat and given back to their banks,
        // so that the load is worked out from the new arrangement.
        boat_->recomputeLoad();
        // The keeper's number is written straight into the component through the pointer that
        // keep_ gives. Without this, time spent in one branch of the search would leak into the
        // next.
        if (keeper_) *keep_(*keeper_) = a.time;
        // The counter holds the crossings made before this one, so a rule that limits moves sees
        // the depth of the position and not the number of crossings judged so far.
        if (GameCanvas::instance(world())) GameCanvas::instance(world())->moves = moves;
    }

    bool decided() {
        GameStates s = GameManager::GetState(world());
        return s == GameStates::FailedState || s == GameStates::WinState;
    }
    // Meaningful only once decided() is true, since every state other than the won one reads as a
    // loss.
    Verdict verdict() {
        return GameManager::GetState(world()) == GameStates::WinState ? Verdict::Won : Verdict::Lost;
    }

    bool quiet() { return levelQuiet(world(), *level_); }

    // Boards the passengers one by one, sends the boat and runs frames in two stretches: until the
    // arrival, then until the level is quiet. The game state is looked at after every run of
    // frames, so a loss during the voyage is caught as well as one at the landing.
    Verdict cross(const std::vector<int>& passengers, Arrangement& after) {
        for (int p : passengers) {
            Object* c = chars_[static_cast<std::size_t>(p)].get();
            c->getComponent<CharacterMovement>()->MoveCharacter();
            // A character that was tapped but is not a child of the boat did not get in, and the
            // crossing is refused. Those already aboard stay there until the next place() takes
            // them off.
            if (c->parent() != &boat_->object()) return Verdict::Refused;
        }
        listener_.arrived = false;
        InputController::ONRUN.in(world()).raise();
        if (!boat_->isboatmoving) return Verdict::Refused;
        // The game's own frames, passing quickly over those in which nothing is due (or, to
        // prove that this changes nothing, every frame in full). Three seconds cover any
        // crossing; eight more any scene that follows its arrival.
        const long fps = std::lround(1.0 / world().fixedDelta());
        // Returns how many frames have passed, which may be more than one. It is handed the frames
        // still left, so that a quick run does not jump over the limit.
        auto run = [&](long frames) {
            if (!plainFrames_) return world().stepUntilDue(frames);
            world().step();
            return 1L;
        };
        for (long ran = 0, limit = 3 * fps; !listener_.arrived && ran < limit;) {
            ran += run(limit - ran);
            if (decided()) return verdict();
        }
        // Neither arrived nor decided within the limit counts as a crossing that cannot be made.
        if (!listener_.arrived) return Verdict::Refused;
        // Rules may judge some time after the landing, so arriving is not enough. If the level is
        // still busy when the limit is reached but nothing has been decided, the crossing counts
        // as one that goes on.
        for (long ran = 0, limit = 8 * fps; ran < limit && !quiet();) {
            ran += run(limit - ran);
            if (decided()) return verdict();
        }
        // Read back from the level instead of being computed from the passengers, so anything the
        // rules moved or added on the way is in the result.
        after = {};
        for (std::size_t i = 0; i < chars_.size(); ++i)
            if (chars_[i]->getComponent<CharacterMovement>()->charatshor1) after.bank1 |= (1u << i);
        after.boat1 = boat_->boatAtShore1;
        after.time = keeper_ ? *keep_(*keeper_) : 0;
        return Verdict::Continue;
    }

    int number_;
    bool plainFrames_;
    bool reloadEachTime_;
    std::uint64_t trace_ = 14695981039346656037ull;
    // Declared before app_ and so destroyed after it: the game is gone when its folder is removed.
    ScratchDir scratch_;
    std::unique_ptr<GameApp> app_;
    bool loadedOnce_ = false;
    Ref<Object> level_;
    Ref<movboat> boat_;
    Listener listener_;
    // The component whose number travels in Arrangement::time, with keep_ to reach that number.
    // Both are empty when no type in the level carries one, and the time then stays 0.
    Ref<Component> keeper_;
    std::function<int*(Component&)> keep_;
    std::vector<Ref<Object>> chars_;
    std::vector<std::string> paths_;
    // Where each character stands when it is on bank 1 and on bank 2, indexed like chars_.
    std::vector<Vec3> home1_, home2_;
    Arrangement start_;
    // Counts every call of judge(), refused crossings included.
    int judged_ = 0;
    SpotWatch spots_;
};

// ---- what the level's components declare ---------------------------------------------------

class LevelFaults : public DataFaults {
public:
    // Holds a reference to the caller's list, so faults reported by the component checks land in
    // that list at once and in order.
    LevelFaults(std::vector<std::string>& out, const std::vector<Ref<Object>>& chars) : out_(out) {
        for (auto& c : chars) chars_.push_back(c.get());
    }
    void fault(const std::string& message) override { out_.push_back(message); }
    const std::vector<Object*>& characters() const override { return chars_; }

private:
    std::vector<std::string>& out_;
    std::vector<Object*> chars_;
};

// Returns false when the level's data is too broken to judge crossings with it.
bool dataFaults(Judge& j, std::vector<std::string>& out) {
    Object& lv = *j.level();
    // A missing shore is noted but does not end the checks here; the message makes the level
    // unjudgeable further down. Without a boat the function leaves at once.
    if (!lv.find("Shore1") || !lv.find("Shore2")) out.push_back("the level has no Shore1 or Shore2");
    if (!j.boat()) {
        out.push_back("the level has no Boat with a movboat");
        return false;
    }
    LevelFaults f(out, j.characters());
    int hints = 0;
    eachDeclaration(lv, [&](Component& c, const TypeInfo* t) {
        // Counted once per component, outside the loop over base types, so a levelhint with
        // several registered bases still counts once.
        if (dynamic_cast<levelhint*>(&c)) ++hints;
        // Runs the check of the component's type and of every type it derives from, so a derived
        // rule does not have to repeat what its base declares.
        for (; t; t = t->base)
            if (auto* facts = checkerFacts(t->name); facts && facts->check) facts->check(c, f);
    });
    // The stored solution's own faults do not keep the search from judging.
    bool judgeable = true;
    for (auto& m : out)
        if (m.rfind("levelhint.", 0) != 0) judgeable = false;
    // Added after the loop above, so a wrong number of hints is reported without stopping the
    // search. It still keeps the stored solution from being played, because judgeLevel() wants an
    // empty list for that.
    if (hints != 1) out.push_back("the level needs exactly one levelhint, it has " + std::to_string(hints));
    return judgeable;
}

// ---- the search ---------------------------------------------------------------------------

// Twins: characters that nothing of the level tells apart (the same tag, bank and values, and
// every list of every component holds both or neither, the same way), as each component type
// declares what it reads. Swapping twins changes no verdict, so the search counts how many of
// each family stand on bank 1 instead of telling them apart. A component whose type declares
// nothing, or tells characters apart by their names, switches the reduction off.
struct Families {
    // If characters 0 and 2 are twins and 1 is not, `members` is {{0, 2}, {1}} and `of` is {0, 1,
    // 0}. With the reduction off, each character has a family of its own and the search needs no
    // second path.
    std::vector<std::vector<int>> members;  // per family, character indexes in level order
    std::vector<int> of;                    // family of each character
    std::string off;                        // why there are no twins, when there are none by rule
};

// What a fact says of the characters.
enum class FactKind {
    Members,   // a list read by who is in it
    Sequence,  // a list read in its order
    Value,     // a number of the component's own
    Tag,       // a character's tag (the game tells rowers by it)
    StartBank, // the bank a character starts on
};

// A fact: who owns it (a character index, or -2 - the component's number), its kind and name,
// and the characters or the value it holds.
struct Fact {
    int owner = 0;
    FactKind kind = FactKind::Members;
    std::string name;
    std::vector<int> who;
    double value = 0;
    // Spelled out: the browser build's standard library has no three-way compare for strings.
    auto key() const { return std::tie(owner, kind, name, who, value); }
    bool operator==(const Fact& o) const { return key() == o.key(); }
    bool operator<(const Fact& o) const { return key() < o.key(); }
};

class FactSet : public CharacterFacts {
public:
    FactSet(const std::vector<Ref<Object>>& chars) : chars_(chars) {}
    // `owner` and `prefix` are set by facts() before each component type reports, since the
    // callbacks below only bring the name and the contents.
    int owner = 0;
    std::string prefix;
    bool apart = false;
    std::set<Fact> facts;

    // Gives -1 for null and for objects that are not characters. Lists may hold such entries, and
    // -1 stays put when two characters are swapped.
    int index(const Object* o) const {
        for (std::size_t i = 0; i < chars_.size(); ++i)
            if (chars_[i].get() == o) return static_cast<int>(i);
        return -1;
    }
    void members(const std::string& name, const std::vector<Ref<Object>>& list) override {
        add(FactKind::Members, name, list);
    }
    void sequence(const std::string& name, const std::vector<Ref<Object>>& list) override {
        add(FactKind::Sequence, name, list);
    }
    void value(const std::string& name, double v) override {
        facts.insert(Fact{owner, FactKind::Value, prefix + name, {}, v});
    }
    void tellsApart() override { apart = true; }

private:
    void add(FactKind kind, const std::string& name, const std::vector<Ref<Object>>& list) {
        Fact f{owner, kind, prefix + name, {}, 0};
        for (auto& o : list) f.who.push_back(index(o.get()));
        // Who is in a Members list matters and not where, so sorting makes {2, 0} and {0, 2} the
        // same fact. A Sequence keeps its order, which is what keeps characters at different
        // places of it from being twins.
        if (kind != FactKind::Sequence) std::sort(f.who.begin(), f.who.end());
        facts.insert(std::move(f));
    }
    const std::vector<Ref<Object>>& chars_;
};

// Collects all that the level says about its characters in one set, so that families() can test a
// pair by swapping it and comparing sets. `off` receives the first reason found, if any, why the
// set cannot be relied on for that.
std::set<Fact> facts(Judge& j, std::string& off) {
    FactSet set(j.characters());
    int number = 0;
    eachDeclaration(*j.level(), [&](Component& c, const TypeInfo* type) {
        const int me = set.index(&c.object());
        // A component on a character belongs to that character and moves with it in a swap. Any
        // other gets a number of its own: the third component visited is -4. Starting at -2 keeps
        // these clear of the -1 that index() returns for strangers.
        set.owner = me >= 0 ? me : -2 - number;
        ++number;
        bool declared = false;
        for (const TypeInfo* t = type; t; t = t->base) {
            const CheckerFacts* facts = checkerFacts(t->name);
            declared = declared || (facts && facts->declared);
            // The type's name goes in front of each field's name, so a field of a base and one of
            // the same name in a derived type stay two facts.
            set.prefix = t->name + ".";
            if (facts && facts->reads) facts->reads(c, set);
        }
        // One type in the chain that declares its reads is enough. If none does, the component
        // might treat two characters differently without anyone knowing, so twins are given up for
        // the whole level.
        if (!declared && off.empty())
            off = (type ? type->name : std::string("a component of no registered type")) +
                  " does not declare which characters it reads";
    });
    if (set.apart && off.empty()) off = "a rule tells characters apart by their names";
    // What the game itself tells characters by: the tag (who rows) and the bank they start on.
    for (std::size_t i = 0; i < j.characters().size(); ++i) {
        int me = static_cast<int>(i);
        set.facts.insert(Fact{me, FactKind::Tag, j.characters()[i]->tag(), {}, 0});
        set.facts.insert(Fact{me, FactKind::StartBank, "", {}, static_cast<double>((j.start().bank1 >> i) & 1u)});
    }
    return set.facts;
}

// The facts with characters a and b swapped.
std::set<Fact> swapped(const std::set<Fact>& in, int a, int b) {
    std::set<Fact> out;
    auto sw = [&](int v) { return v == a ? b : v == b ? a : v; };
    for (Fact f : in) {
        f.owner = sw(f.owner);
        for (int& w : f.who) w = sw(w);
        if (f.kind != FactKind::Sequence) std::sort(f.who.begin(), f.who.end());
        out.insert(std::move(f));
    }
    return out;
}

// Two characters are twins when swapping them leaves the set of facts as it was. Pairs are joined
// as trees in `parent`; if a matches b and b matches c then a and c match as well, which is why
// pairs already under one root are skipped.
Families families(Judge& j) {
    const int n = static_cast<int>(j.characters().size());
    std::vector<int> parent(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) parent[static_cast<std::size_t>(i)] = i;
    auto root = [&](int i) {
        while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)];
        return i;
    };
    Families f;
    auto base = facts(j, f.off);
    if (f.off.empty()) {
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                if (root(a) == root(b)) continue;
                if (swapped(base, a, b) == base) parent[static_cast<std::size_t>(root(b))] = root(a);
            }
    }
    f.of.assign(static_cast<std::size_t>(n), -1);
    // Family numbers are given in the order of each family's first member, and members are added
    // in rising order. The functions that pick the first members of a family rely on that fixed
    // order.
    std::map<int, int> idOf;
    for (int i = 0; i < n; ++i) {
        int r = root(i);
        if (!idOf.count(r)) {
            idOf[r] = static_cast<int>(f.members.size());
            f.members.emplace_back();
        }
        f.of[static_cast<std::size_t>(i)] = idOf[r];
        f.members[static_cast<std::size_t>(idOf[r])].push_back(i);
    }
    return f;
}

// An arrangement up to twins: how many of each family stand on bank 1, the boat, the time.
using StateKey = std::vector<int>;

// With families {0, 2} and {1}, characters 0 and 1 on bank 1, the boat there, time 0 and no
// counted moves, the key is {1, 1, 1, 0, -1}. Characters 1 and 2 on bank 1 give the same key, as 0
// and 2 are twins.
StateKey keyOf(const Families& fam, const Arrangement& a, int depth) {
    StateKey k(fam.members.size(), 0);
    for (std::size_t i = 0; i < fam.of.size(); ++i)
        if ((a.bank1 >> i) & 1u) ++k[static_cast<std::size_t>(fam.of[i])];
    k.push_back(a.boat1 ? 1 : 0);
    k.push_back(a.time);
    k.push_back(depth);  // -1 where the level does not count moves
    return k;
}

// The arrangement of a key: the first members of each family on bank 1.
Arrangement arrangementOf(const Families& fam, const StateKey& k) {
    Arrangement a;
    for (std::size_t f = 0; f < fam.members.size(); ++f)
        for (int m = 0; m < k[f]; ++m) a.bank1 |= 1u << fam.members[f][static_cast<std::size_t>(m)];
    a.boat1 = k[fam.members.size()] != 0;
    a.time = k[fam.members.size() + 1];
    return a;
}

// The riders of a crossing given per family: the first members of each family on the boat's bank.
std::vector<int> ridersOf(const Families& fam, const Arrangement& a, const std::vector<int>& perFamily) {
    // Expects counts that the boat's bank can meet; a larger one simply yields fewer riders. The
    // result is sorted so that the boarding order follows the level order and not the families.
    std::vector<int> riders;
    for (std::size_t f = 0; f < fam.members.size(); ++f) {
        int want = perFamily[f];
        for (int m : fam.members[f]) {
            if (want == 0) break;
            if (((a.bank1 >> m) & 1u) == (a.boat1 ? 1u : 0u)) {
                riders.push_back(m);
                --want;
            }
        }
    }
    std::sort(riders.begin(), riders.end());
    return riders;
}

// The crew after `pick` in ascending order (the last family counts fastest), taking no more of
// a family than `avail` holds and no more than `seats` in all; false after the last one.
bool nextCrew(std::vector<int>& pick, const std::vector<int>& avail, int seats) {
    // Works like a counter whose digits have their own limits. With avail {2, 1} and two seats,
    // {0, 0} is followed by {0, 1}, {1, 0}, {1, 1} and {2, 0}, then false. Starting from all
    // zeros, the empty crew is never handed out, and after the last crew `pick` is all zeros
    // again.
    int used = 0;
    for (int p : pick) used += p;
    for (std::size_t f = pick.size(); f-- > 0;) {
        if (pick[f] < avail[f] && used < seats) {
            ++pick[f];
            return true;
        }
        // The family is set back to zero and its riders leave the total, so the test for the
        // family before it counts only the seats still taken.
        used -= pick[f];
        pick[f] = 0;
    }
    return false;
}

// A reason that names a character could as well have named each of its twins.
void twinReasons(Judge& j, const Families& fam, LevelCheck& out) {
    // Goes over a copy because the loop adds to the set itself. A key matches when it ends in a
    // member's name; the part before the name is then joined with each twin's name. With twins
    // Sheep1 and Sheep2, a key ending in Sheep1 brings in the one ending in Sheep2.
    for (const auto& key : std::set<std::string>(out.reasonKeys))
        for (auto& members : fam.members) {
            if (members.size() < 2) continue;
            for (int m : members) {
                const std::string& name = j.characters()[static_cast<std::size_t>(m)]->name();
                if (key.size() < name.size() || key.compare(key.size() - name.size(), name.size(), name) != 0) continue;
                std::string stem = key.substr(0, key.size() - name.size());
                for (int t : members) out.reasonKeys.insert(stem + j.characters()[static_cast<std::size_t>(t)]->name());
            }
        }
}

// The winning crossings, given per family, played out on the real characters from the real start.
void playOut(Judge& j, const Families& fam, const std::vector<std::vector<int>>& moves, LevelCheck& out) {
    // The search moves each position to its representative, so the riders it tried may stand on
    // the other bank in real play. Here the counts per family are turned into riders again from
    // the actual arrangement, and each rider's bit and the boat are flipped before the next
    // crossing.
    Arrangement at = j.start();
    for (auto& m : moves) {
        Crossing c{ridersOf(fam, at, m), at.boat1};
        for (int r : c.passengers) at.bank1 ^= 1u << r;
        at.boat1 = !at.boat1;
        out.solution.push_back(c);
    }
}

struct Node {
    // How a position was first reached: the position before and the crew sent from it. The start
    // has an empty parent that is never followed, because the way back ends there.
    StateKey parent;
    std::vector<int> move;  // riders per family
    int depth = 0;
};

// Breadth-first search with the scene as the judge. The queue gives out positions in order of
// depth, so the first win found takes the fewest crossings. The search goes on after it, because
// the reasons and the counts should cover all that can be reached.
void search(Judge& j, LevelCheck& out, std::size_t maxSituations) {
    const int seats = j.seats();
    const Families fam = families(j);
    out.twinsOff = fam.off;
    // Where a rule counts moves, the same arrangement reached later is a different situation.
    bool countsMoves = false;
    eachDeclaration(*j.level(), [&](Component&, const TypeInfo* t) {
        for (; t; t = t->base)
            if (auto* f = checkerFacts(t->name)) countsMoves = countsMoves || f->readsMoveCount;
    });
    const std::size_t nf = fam.members.size();
    std::map<StateKey, Node> seen;
    std::deque<StateKey> queue;
    // Where moves are not counted, the depth in the key is -1 throughout, and reaching an
    // arrangement later is then recognised as a repeat.
    const StateKey k0 = keyOf(fam, j.start(), countsMoves ? 0 : -1);
    seen[k0] = Node{{}, {}, 0};
    queue.push_back(k0);
    std::optional<StateKey> goalParent;
    std::vector<int> goalMove;
    while (!queue.empty()) {
        StateKey k = queue.front();
        queue.pop_front();
        const int depth = seen[k].depth;
        const Arrangement a = arrangementOf(fam, k);
        std::vector<int> avail(nf, 0);
        // On bank 1 the key has the count directly; on bank 2 it is the rest of the family. With 1
        // of 3 members on bank 1, two are free to ride from bank 2.
        for (std::size_t f = 0; f < nf; ++f)
            avail[f] = a.boat1 ? k[f] : static_cast<int>(fam.members[f].size()) - k[f];
        // Every crew that fits in the boat, as a count per family.
        std::vector<int> pick(nf, 0);
        while (nextCrew(pick, avail, seats)) {
            Arrangement after;
            std::string reload;
            Verdict v = j.judge(a, depth, ridersOf(fam, a, pick), after, reload);
            // Without a level there is nothing left to judge with, so the search ends here and the
            // fault is all that it reports.
            if (!reload.empty()) {
                out.faults.push_back("cannot reload the level: " + reload);
                return;
            }
            if (v == Verdict::Won && !goalParent) {
                goalParent = k;
                goalMove = pick;
                out.optimum = depth + 1;
            }
            if (v == Verdict::Continue) {
                StateKey next = keyOf(fam, after, countsMoves ? depth + 1 : -1);
                // Only the first way to a position is kept. In a breadth-first search that one is
                // among the shortest, so later ones need no comparison.
                if (!seen.count(next)) {
                    if (seen.size() >= maxSituations) {
                        out.situations = seen.size();
                        out.faults.push_back("the search gave up after " + std::to_string(maxSituations) +
                                             " situations: the crossing times or move limits let the situations "
                                             "grow without end");
                        // Without a win there is nothing more to tell. With one, emptying the
                        // queue and leaving the crew loop ends the search, and the solution found
                        // is still written out below, next to the fault.
                        if (!goalParent) return;
                        queue.clear();
                        break;
                    }
                    seen[next] = Node{k, pick, depth + 1};
                    queue.push_back(next);
                }
            }
        }
    }
    out.situations = seen.size();
    out.judged = j.judged();
    out.trace = j.trace();
    out.positions = seen.size();
    j.spots().report(out.faults);
    out.reasonKeys = j.reasons();
    twinReasons(j, fam, out);
    if (!goalParent) return;
    std::vector<std::vector<int>> moves{goalMove};
    // Follows the parents from the position before the win back to the start, collecting the crews
    // last to first, hence the reversal afterwards. The start has no crew of its own and is not
    // added.
    for (StateKey k = *goalParent; k != k0;) {
        const Node& nd = seen[k];
        moves.push_back(nd.move);
        k = nd.parent;
    }
    std::reverse(moves.begin(), moves.end());
    playOut(j, fam, moves, out);
}

// ---- the search on the value ------------------------------------------------------------

// A position up to twins, packed: how many of each family stand on bank 1 (mixed radix), the
// boat's side, the time spent and, where a rule counts moves, the crossings made.
class Packer {
public:
    // Each family's count gets a place value of its own. Families of 2 and 1 members have the
    // radixes 1 and 3, so counts of 2 and 1 make 2 * 1 + 1 * 3 = 5. The families are held by
    // reference and must outlive the packer.
    Packer(const Families& fam, bool countsMoves) : fam_(fam), countsMoves_(countsMoves) {
        std::uint64_t r = 1;
        for (auto& m : fam.members) {
            crossing::Mask mask = 0;
            for (int i : m) mask |= crossing::bit(i);
            masks_.push_back(mask);
            radix_.push_back(r);
            r *= m.size() + 1;  // at most 2^32 in all, for 32 characters
        }
    }
    // False when the time or the depth does not fit.
    bool key(const crossing::CrossingState& s, std::uint64_t& k) const {
        // Bits 0 to 32 hold the counts, bit 33 the boat, bits 34 to 47 the time and bits 48 up the
        // depth. The time and the depth have 14 bits each, so 16383 is the largest value; beyond
        // it, or for a negative time, the key is refused and `k` stays untouched.
        std::uint64_t at = 0;
        for (std::size_t f = 0; f < masks_.size(); ++f)
            at += static_cast<std::uint64_t>(std::popcount(s.bank1 & masks_[f])) * radix_[f];
        const std::uint64_t depth = countsMoves_ ? static_cast<std::uint64_t>(s.moves) : 0;
        if (s.time < 0 || s.time >= (1 << 14) || depth >= (1u << 14)) return false;
        k = at | (std::uint64_t{s.boat1} << 33) | (static_cast<std::uint64_t>(s.time) << 34) | (depth << 48);
        return true;
    }
    // The position of a key: the first members of each family on bank 1.
    crossing::CrossingState state(std::uint64_t k, int moves) const {
        // Takes the counts apart from the largest radix down: with radixes 1 and 3, 5 gives 5 / 3
        // = 1 for the second family and the remaining 2 for the first. `moves` is passed in
        // because the key has no depth where no rule counts moves.
        crossing::CrossingState s;
        std::uint64_t at = k & ((std::uint64_t{1} << 33) - 1);
        for (std::size_t f = masks_.size(); f-- > 0;) {
            const std::uint64_t n = at / radix_[f];
            at -= n * radix_[f];
            for (std::uint64_t m = 0; m < n; ++m) s.bank1 |= crossing::bit(fam_.members[f][static_cast<std::size_t>(m)]);
        }
        s.boat1 = ((k >> 33) & 1u) != 0;
        s.time = static_cast<std::int32_t>((k >> 34) & 0x3FFF);
        s.moves = moves;
        return s;
    }
    std::vector<int> perFamily(crossing::Mask crew) const {
        // Turns a crew of particular characters back into counts per family, the form playOut()
        // takes.
        std::vector<int> n(masks_.size());
        for (std::size_t f = 0; f < masks_.size(); ++f) n[f] = std::popcount(crew & masks_[f]);
        return n;
    }
    const std::vector<crossing::Mask>& masks() const { return masks_; }

private:
    const Families& fam_;
    bool countsMoves_;
    std::vector<crossing::Mask> masks_;
    std::vector<std::uint64_t> radix_;
};

// The start is stored as its own parent with no crew, which marks the end of the way back.
struct ValueNode {
    std::uint64_t parent = 0;
    crossing::Mask crew = 0;  // the riders, taken from the parent's representative position
    std::int32_t depth = 0;
};

// The same breadth-first search as search(), but each crossing is judged by judgeCrossing() on
// plain values and no frame is run. The judge is still needed for the twins, for the tap areas
// that overlap and for the wording of the reason keys.
void valueSearch(Judge& j, const crossing::SceneLevel& level, LevelCheck& out, const CheckSettings& settings) {
    const crossing::Puzzle& puzzle = level.puzzle;
    const Families fam = families(j);
    out.twinsOff = fam.off;
    bool countsMoves = false;
    for (auto& r : puzzle.rules) countsMoves = countsMoves || std::holds_alternative<crossing::leastmovesGameOver>(r);
    const Packer pack(fam, countsMoves);
    const std::size_t nf = fam.members.size();
    std::unordered_map<std::uint64_t, ValueNode> seen;
    std::deque<std::uint64_t> queue;
    crossing::CrossingState start = puzzle.start();
    std::uint64_t k0 = 0;
    pack.key(start, k0);
    seen.emplace(k0, ValueNode{k0, 0, 0});
    queue.push_back(k0);
    std::optional<std::uint64_t> goalParent;
    crossing::Mask goalCrew = 0;
    std::uint64_t trace = 14695981039346656037ull;
    std::set<std::string> keys;
    int judged = 0;
    bool tooBig = false;
    // Measured once in the scene before the search starts. The loop then only compares banks and
    // marks in clashSeen the pairs that some reachable position brings together.
    const auto clashes = j.clashesWhenTogether();
    std::vector<bool> clashSeen(clashes.size(), false);
    while (!queue.empty() && !out.capped && !tooBig) {
        const std::uint64_t k = queue.front();
        queue.pop_front();
        // The depth stored with the position is also the number of crossings made, so it serves as
        // the state's move count even where the key leaves it out.
        const int depth = seen[k].depth;
        const crossing::CrossingState before = pack.state(k, depth);
        for (std::size_t c = 0; c < clashes.size(); ++c)
            if (before.onBank1(clashes[c].a) == clashes[c].bank1 && before.onBank1(clashes[c].b) == clashes[c].bank1)
                clashSeen[c] = true;
        std::vector<int> avail(nf, 0);
        for (std::size_t f = 0; f < nf; ++f) {
            // The complement also sets bits for characters that do not exist. They disappear in
            // the next line, where the family's mask is applied.
            const crossing::Mask here = before.boat1 ? before.bank1 : ~before.bank1;
            avail[f] = std::popcount(here & pack.masks()[f]);
        }
        std::vector<int> pick(nf, 0);
        while (nextCrew(pick, avail, puzzle.seats)) {
            crossing::Mask crew = 0;
            // The first members of each family on the boat's bank ride.
            for (std::size_t f = 0; f < nf; ++f) {
                int want = pick[f];
                for (int m : fam.members[f]) {
                    if (want == 0) break;
                    if (before.onBank1(m) == before.boat1) {
                        crew |= crossing::bit(m);
                        --want;
                    }
                }
            }
            crossing::CrossingState after;
            const crossing::Verdict v = crossing::judgeCrossing(puzzle, before, crew, after);
            ++judged;
            std::uint64_t next = 0;
            // Packed before the outcome is looked at, because the trace takes in the key for every
            // crossing. Whether it fits only matters further down, for crossings that go on.
            const bool fits = pack.key(after, next);
            for (std::uint64_t x : {static_cast<std::uint64_t>(v.outcome), next})
                trace = (trace ^ x) * 1099511628211ull;
            if (v.outcome == crossing::Outcome::Lost)
                for (std::size_t i = 0; i < v.count; ++i)
                    for (auto& key : RuleFrame::reasonKeys(j.world(), puzzle, v.reasons[i])) keys.insert(key);
            if (v.outcome == crossing::Outcome::Won && !goalParent) {
                goalParent = k;
                goalCrew = crew;
                out.optimum = depth + 1;
            }
            if (v.outcome != crossing::Outcome::Goes) continue;
            if (!fits) {
                tooBig = true;
                break;
            }
            // Tested before the cap, so a position that is already known does not stop a search
            // that is exactly full.
            if (seen.count(next)) continue;
            if (seen.size() >= settings.maxPositions) {
                out.capped = true;
                break;
            }
            seen.emplace(next, ValueNode{k, crew, depth + 1});
            queue.push_back(next);
        }
    }
    // The clashes of a bank are recorded while everybody stands on it, so the judge is arranged
    // once per bank. Only pairs seen together in a reachable position are reported.
    for (bool one : {true, false}) {
        j.placeForClash(one);  // named by the bank they share
        for (std::size_t c = 0; c < clashes.size(); ++c)
            if (clashSeen[c] && clashes[c].bank1 == one) j.recordClash(clashes[c]);
    }
    j.spots().report(out.faults);
    out.judged = judged;
    out.trace = trace;
    out.positions = seen.size();
    // Buckets, nodes and their keys, about as the standard library keeps them.
    out.memoryBytes = seen.bucket_count() * sizeof(void*) +
                      seen.size() * (sizeof(std::pair<const std::uint64_t, ValueNode>) + 2 * sizeof(void*)) +
                      queue.size() * sizeof(std::uint64_t);
    if (out.capped)
        out.faults.push_back("the search stopped at its cap of " + std::to_string(settings.maxPositions) +
                             " positions: the level is too big to prove");
    if (tooBig) out.faults.push_back("the search stopped: the time spent or the crossings made grew too large to count");
    out.reasonKeys = keys;
    twinReasons(j, fam, out);
    // A search that stopped early reports no optimum and no solution, even if it met a win before
    // it stopped. The reasons and counts gathered up to then remain in the result.
    if (!goalParent || out.capped || tooBig) {
        if (out.capped || tooBig) out.optimum.reset();
        return;
    }
    std::vector<std::vector<int>> moves{pack.perFamily(goalCrew)};
    // As in search(), the crews are gathered from the win back to the start and then reversed.
    for (std::uint64_t k = *goalParent; k != k0;) {
        const ValueNode& nd = seen[k];
        moves.push_back(pack.perFamily(nd.crew));
        k = nd.parent;
    }
    std::reverse(moves.begin(), moves.end());
    playOut(j, fam, moves, out);
}

// ---- playing the stored solution ----------------------------------------------------------

struct Playback {
    // The result of one run of the stored steps. `fault` tells why the run could not be carried
    // through; a loss is kept apart in `lost`, so checkLevel() can word the two differently.
    bool won = false;
    bool lost = false;
    int lostAt = 0;  // the crossing that lost
    std::string lossReason;
    int moves = 0;
    // Stays -1 unless the level was won, has a win component and a star manager was there to ask.
    int stars = -1;
    std::string fault;
};

// Plays the stored steps as a player would, through queued taps and button clicks and with every
// frame run. Nothing is placed by hand, so this also shows that characters can be reached and that
// the row button appears when it should.
Playback playStored(const AppOptions& base, int number) {
    Playback r;
    ScratchDir scratch;
    AppOptions o = base;
    o.dataDir = scratch.path;
    o.echoLog = false;
    GameApp app(o);
    World& w = app.world();
    auto* lm = levelmanager1::instance(w).get();
    if (!lm) {
        r.fault = "the main scene has no level manager";
        return r;
    }
    Ref<levelmanager1> rlm(lm);
    // Input runs in a later frame, so the lambda keeps a Ref and tests it then instead of trusting
    // a bare pointer.
    w.queueInput([rlm, number] {
        if (rlm) rlm->LevelLoader(number);
    });
    w.step();
    // Every frame of the playback goes through here. The first frame in the failed state fixes the
    // crossing and the words of the popup, and later frames do not overwrite them.
    auto frameWatch = [&] {
        w.step();
        if (GameManager::GetState(w) == GameStates::FailedState && !r.lost) {
            r.lost = true;
            r.lostAt = GameCanvas::instance(w) ? GameCanvas::instance(w)->moves : 0;
            if (GameManager::instance(w) && GameManager::instance(w)->Goreason)
                r.lossReason = GameManager::instance(w)->Goreason->text;
        }
    };
    auto waitFor = [&](double s) {
        // Turns seconds into whole frames, so the wait is game time and does not depend on the
        // speed of the machine.
        for (long i = 0, f = std::lround(s / w.fixedDelta()); i < f; ++i) frameWatch();
    };
    // False when there is no button, or it is hidden or not interactable. Otherwise the click is
    // queued and one frame is run so that it takes effect before the caller goes on.
    auto clickButton = [&](Object* o) -> bool {
        auto* b = o ? o->getComponent<Button>() : nullptr;
        if (!b || !o->activeInHierarchy() || !b->interactable) return false;
        Ref<Button> rb(b);
        w.queueInput([rb] {
            if (rb) rb->click();
        });
        frameWatch();
        return true;
    };
    if (Object* close = w.find("RulesCloseButton")) clickButton(close);
    waitFor(0.3);
    Object* level = lm->thisLevel.get();
    auto* hint = level ? level->getComponentInChildren<levelhint>() : nullptr;
    if (!hint) {
        r.fault = "the level has no levelhint";
        return r;
    }
    // A copy, so the loop does not depend on the component staying as it is while the level plays.
    std::vector<GameStep> steps = hint->steps;
    bool usesWin = level->getComponentInChildren<win>() != nullptr;
    Object* row = UIManager::instance(w) ? UIManager::instance(w)->Rowbutton.get() : nullptr;
    for (std::size_t i = 0; i < steps.size() && !r.lost; ++i) {
        if (GameManager::GetState(w) == GameStates::WinState) break;  // the rest only tidies up
        const GameStep& s = steps[i];
        std::string at = "stored step " + std::to_string(i);
        if (s.type == StepType::CharacterMovement) {
            Object* c = s.character ? &s.character->object() : nullptr;
            auto* col = c ? c->getComponent<BoxCollider2D>() : nullptr;
            if (!c || !c->activeInHierarchy() || !col || !col->enabled()) {
                // A loss judged a little after its crossing puts the characters out of reach:
                // that loss is the fault, not the tap it prevents.
                for (int k = 0; k < 180 && !r.lost; ++k) frameWatch();
                if (!r.lost) r.fault = at + ": " + (c ? c->name() : std::string("its character")) + " cannot be tapped";
                break;
            }
            w.queueTap(*c);
            frameWatch();
        } else {
            // The button may need some frames to appear after the last passenger has boarded, so
            // up to 30 are allowed before it is taken as missing.
            for (int k = 0; k < 30 && !(row && row->activeInHierarchy()); ++k) frameWatch();
            if (!clickButton(row)) {
                // Gives a loss that is still on its way five seconds to show itself. Only if none
                // comes is the missing button the fault.
                waitFor(5.0);
                if (!r.lost) r.fault = at + ": the row button is not shown (nobody aboard can row?)";
                break;
            }
            waitFor(1.6);
            // The arrival's judgement and its scene play out before the next step.
            for (int k = 0; k < 240 && !r.lost && level && !levelQuiet(w, *level); ++k) frameWatch();
        }
    }
    // The win may be declared some frames after the last step. The wait ends early on a win or a
    // loss and gives up after 300 frames.
    for (int k = 0; k < 300 && !r.lost && GameManager::GetState(w) != GameStates::WinState; ++k) frameWatch();
    r.won = GameManager::GetState(w) == GameStates::WinState;
    r.moves = GameCanvas::instance(w) ? GameCanvas::instance(w)->moves : -1;
    if (r.won && usesWin) {
        // The stars are read two seconds after the win, to let the win screen bring them up first.
        waitFor(2.0);
        r.stars = StarManager::instance(w) ? StarManager::instance(w)->shownStars() : -1;
    }
    return r;
}

// Takes the level file's "comment", then its "name", and falls back to the number. A file that
// cannot be read or parsed ends in the same fallback, as a title is no reason to fail a check.
std::string titleOf(World& w, const std::string& path, int number) {
    try {
        auto j = nlohmann::json::parse(w.resources().readText(path, ".json"));
        if (j.contains("comment") && j["comment"].is_string()) return j["comment"].get<std::string>();
        if (j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    } catch (...) {
    }
    return "Level" + std::to_string(number);
}

// Has to run after the search, which fills in the reason keys. Each key is looked up in both
// languages, so one missing everywhere gives two faults.
void checkTexts(World& w, LevelCheck& out, const std::string& rulesKey) {
    auto* loc = Localization::current(w);
    if (!loc) {
        out.faults.push_back("no localization library in the main scene");
        return;
    }
    std::vector<std::string> keys{rulesKey};
    keys.insert(keys.end(), out.reasonKeys.begin(), out.reasonKeys.end());
    for (auto& k : keys)
        for (const char* lang : {"English", "Hindi"})
            if (!loc->has(k, lang))
                out.faults.push_back("text \"" + k + "\" is missing in " + lang +
                                     (k == rulesKey ? " (rules text)" : " (failure reason)"));
}

}  // namespace

namespace {

// Everything that needs the level in the judging game: data, search, texts. False when the
// stored solution is not worth playing.
bool judgeLevel(const AppOptions& app, LevelCheck& out, const CheckSettings& settings) {
    Judge j(app, out.number, settings);
    if (!j.bootError().empty()) {
        out.faults.push_back("the main scene does not load: " + j.bootError());
        return false;
    }
    std::string levelName;
    // Read from the level list before the level is loaded, so that a level that does not load is
    // still reported under its title.
    if (auto* lm = levelmanager1::instance(j.world()).get())
        if (auto* e = lm->levelData ? lm->levelData->GetLevel(out.number) : nullptr) levelName = e->NAME_LEVEL;
    if (!levelName.empty()) out.title = titleOf(j.world(), levelName, out.number);
    if (std::string err = j.load(); !err.empty()) {
        out.faults.push_back(err);
        return false;
    }
    out.characters = j.paths();
    if (auto* h = j.level()->getComponentInChildren<levelhint>()) {
        // From here on the count of boat steps is real. summaryLine() prints a dash for a negative
        // value, which tells a level without a hint from one whose hint has no boat steps.
        out.stored = 0;
        for (auto& s : h->steps)
            if (s.type == StepType::BoatMovement) ++out.stored;
    }
    if (!dataFaults(j, out.faults)) return false;  // judging with broken rule data would only add noise
    // Taken before the search adds faults. Faults in the hint's own data let the search go on but
    // make this false, and the stored solution is then not played.
    const bool storedUsable = out.faults.empty();
    // The banks are bit masks of 32 bits, and the limit keeps every shift by a character's index
    // inside them.
    if (j.characters().size() > 31) {
        out.faults.push_back("too many characters to search (more than 31)");
        return false;
    }
    std::size_t before = out.faults.size();
    crossing::SceneLevel value = crossing::readLevel(*j.level(), levelName);
    // The quick search on values needs every rule to have a value form. A single component that
    // lacks one sends the whole level to the search in the scene, with its name as the
    // explanation.
    if (!value.unjudged.empty()) out.onScene = value.unjudged.front() + " judges in a way only the scene knows";
    else if (settings.onScene) out.onScene = "asked to";
    if (out.onScene.empty()) {
        valueSearch(j, value, out, settings);
        out.key = crossing::canonicalKey(value.puzzle);
        const crossing::Grade g = crossing::grade(value.puzzle, settings.maxPositions);
        // Difficulty and play key are set only for a grade that was worked out to the end.
        // Otherwise the difficulty stays unmeasured, and checkList() skips such levels.
        if (g.solved && !g.capped) {
            out.difficulty = crossing::difficulty(g);
            out.playKey = crossing::playKey(value.puzzle, g);
        }
    } else {
        search(j, out, settings.maxSituations);
    }
    // Anything the search added, overlapping tap areas included, ends the check here. The level is
    // then not called unsolvable on top of it, and its texts and stored solution are left alone.
    if (out.faults.size() > before) return false;
    if (!out.optimum) out.faults.push_back("unsolvable: no sequence of crossings wins under the level's rules");
    if (settings.checkTexts) {
        checkTexts(j.world(), out, levelName);
        checkAssets(j.world(), *j.level(), out.faults);
    }
    return storedUsable;
}

}  // namespace

// Puts the two halves together: judgeLevel() proves what is possible, playStored() shows what the
// stored steps do, and the rest compares them. The second half runs only when the first says it is
// worthwhile and the settings ask for it.
LevelCheck checkLevel(const AppOptions& app, int number, const CheckSettings& settings) {
    LevelCheck out;
    out.number = number;
    out.title = "Level" + std::to_string(number);
    // One game at a time: the judging game is gone before the playing one starts.
    if (!judgeLevel(app, out, settings) || !settings.playStored) return out;
    Playback p = playStored(app, number);
    if (!p.fault.empty()) out.faults.push_back("stored solution: " + p.fault);
    if (p.lost)
        out.faults.push_back("stored solution: loses at crossing " + std::to_string(p.lostAt) + " (\"" +
                             p.lossReason + "\")");
    else if (!p.won && p.fault.empty())
        out.faults.push_back("stored solution: does not win");
    // The playback stops at the win, so `moves` is the number of crossings that were really
    // needed. The comparisons from here on make sense only for a playback that won.
    if (p.won && out.optimum && p.moves != *out.optimum)
        out.faults.push_back("stored solution: wins in " +
                             crossing::counted(p.moves, "crossing", "crossings") +
                             ", the optimum is " + std::to_string(*out.optimum));
    // Finds boat steps left over after the win. A hint with 9 boat steps that wins at the seventh
    // crossing is reported with 9 against 7.
    if (p.won && out.stored != p.moves)
        out.faults.push_back("stored solution: has " +
                             crossing::counted(out.stored, "boat step", "boat steps") +
                             " but made " + crossing::counted(p.moves, "crossing", "crossings"));
    if (p.won && p.stars >= 0 && p.stars != 3)
        out.faults.push_back("stored solution: earns " +
                             crossing::counted(p.stars, "star", "stars") + ", not 3");
    return out;
}

// ---- the value against the scene ---------------------------------------------------------

namespace {

// Names one crossing in words for a difference report. The move shown is the one about to be made,
// so a state with no crossings behind it reads "move 1", and a time of 0 is left out.
std::string describe(const crossing::Puzzle& p, const crossing::CrossingState& s, crossing::Mask crew) {
    std::string out = "bank 1:";
    for (int i = 0; i < p.size(); ++i)
        if (s.onBank1(i)) out += " " + p.characters[static_cast<std::size_t>(i)].name;
    out += std::string("; boat at bank ") + (s.boat1 ? "1" : "2") + "; crew:";
    for (int i = 0; i < p.size(); ++i)
        if (crew & crossing::bit(i)) out += " " + p.characters[static_cast<std::size_t>(i)].name;
    if (s.time) out += "; time " + std::to_string(s.time);
    out += "; move " + std::to_string(s.moves + 1);
    return out;
}

const char* outcomeName(crossing::Outcome o) {
    switch (o) {
        case crossing::Outcome::Refused: return "refused";
        case crossing::Outcome::Goes: return "goes";
        case crossing::Outcome::Lost: return "lost";
        case crossing::Outcome::Won: return "won";
    }
    return "?";
}

}  // namespace

// Runs the same crossings through the value and through the scene and lists every disagreement.
// The positions are found with the value alone, then each case is placed in the scene by
// Judge::judge(), so the order of the cases is free and a sample will do.
Agreement compareWithScene(const AppOptions& app, int number, std::size_t sample, std::uint32_t seed) {
    Agreement out;
    Judge j(app, number, CheckSettings{});
    if (!j.bootError().empty()) {
        out.differences.push_back("the main scene does not load: " + j.bootError());
        return out;
    }
    if (std::string err = j.load(); !err.empty()) {
        out.differences.push_back(err);
        return out;
    }
    auto* lm = levelmanager1::instance(j.world()).get();
    const crossing::SceneLevel level = crossing::readLevel(*j.level(), lm ? lm->levelName : std::string());
    const crossing::Puzzle& puzzle = level.puzzle;
    if (!level.unjudged.empty()) {
        out.differences.push_back(level.unjudged.front() + " has no value form");
        return out;
    }
    bool countsMoves = false;
    for (auto& r : puzzle.rules) countsMoves = countsMoves || std::holds_alternative<crossing::leastmovesGameOver>(r);
    // Every position the value reaches, each with every crew the boat's bank could send
    // (empty and unfit crews too: the scene must refuse them alike).
    struct Case {
        crossing::CrossingState before;
        crossing::Mask crew;
    };
    std::vector<Case> cases;
    std::unordered_map<std::uint64_t, bool> seen;
    std::deque<crossing::CrossingState> queue{puzzle.start()};
    // Takes the state by value, so clearing the moves affects only the hash and not the state in
    // the queue. Where no rule counts moves, positions that differ only in them are one.
    auto key = [&](crossing::CrossingState s) {
        if (!countsMoves) s.moves = 0;
        return s.hash();
    };
    seen[key(puzzle.start())] = true;
    // The limit is looked at between positions, so the crews of the last position are all included
    // and the total may go a little past it.
    while (!queue.empty() && cases.size() < 200'000) {
        const crossing::CrossingState before = queue.front();
        queue.pop_front();
        // Every subset of the bank, none larger than the boat, and Row with nobody aboard.
        crossing::forEachCrew(
            puzzle, before,
            [&](crossing::Mask crew) {
                cases.push_back(Case{before, crew});
                crossing::CrossingState after;
                if (crossing::judgeCrossing(puzzle, before, crew, after).outcome == crossing::Outcome::Goes) {
                    after = crossing::settled(after);
                    if (!seen.count(key(after))) {
                        seen[key(after)] = true;
                        queue.push_back(after);
                    }
                }
                return true;
            },
            true);
    }
    // Set before the sampling, so the report can say how many crossings there were next to how
    // many were compared.
    out.crossings = cases.size();
    // A sample for big levels, the same on every run: the first `sample` of a seeded shuffle.
    if (cases.size() > sample) {
        std::mt19937 rng(seed);
        // Each of the first `sample` places swaps with a random place at or behind it. The
        // remainder is taken by hand because the standard fixes the numbers of mt19937 but not
        // those of its distributions, which differ between libraries.
        for (std::size_t i = 0; i < sample; ++i) std::swap(cases[i], cases[i + rng() % (cases.size() - i)]);
        cases.resize(sample);
    }
    for (const Case& c : cases) {
        crossing::CrossingState after;
        const crossing::Verdict v = crossing::judgeCrossing(puzzle, c.before, c.crew, after);
        Arrangement a;
        a.bank1 = c.before.bank1;
        a.boat1 = c.before.boat1;
        a.time = c.before.time;
        std::vector<int> riders;
        for (int i = 0; i < puzzle.size(); ++i)
            if (c.crew & crossing::bit(i)) riders.push_back(i);
        // Drops the keys and the words left by the case before, so that what is read after judge()
        // belongs to this one.
        j.takeRecentReasons();
        j.clearShownReason();
        Arrangement sceneAfter;
        std::string reload;
        const Verdict sv = j.judge(a, c.before.moves, riders, sceneAfter, reload);
        const std::string shown = j.shownReason();
        const std::set<std::string> keys = j.takeRecentReasons();
        if (!reload.empty()) {
            out.differences.push_back("cannot reload the level: " + reload);
            return out;
        }
        ++out.compared;
        ++out.outcomes[outcomeName(v.outcome)];
        const crossing::Outcome so = sv == Verdict::Refused    ? crossing::Outcome::Refused
                                     : sv == Verdict::Continue ? crossing::Outcome::Goes
                                     : sv == Verdict::Lost     ? crossing::Outcome::Lost
                                                               : crossing::Outcome::Won;
        const std::string where = describe(puzzle, c.before, c.crew) + ": ";
        if (so != v.outcome) {
            out.differences.push_back(where + "the scene says " + outcomeName(so) + ", the value " +
                                      outcomeName(v.outcome));
            // When the outcomes differ, comparing the places and the reasons would only repeat the
            // same disagreement.
            continue;
        }
        if (so == crossing::Outcome::Goes &&
            (sceneAfter.bank1 != after.bank1 || sceneAfter.boat1 != after.boat1 || sceneAfter.time != after.time))
            out.differences.push_back(where + "the scene arrives elsewhere (time " + std::to_string(sceneAfter.time) +
                                      ", the value's " + std::to_string(after.time) + ")");
        if (so != crossing::Outcome::Lost) continue;
        // The keys are compared as sets, so the order in which the rules wrote them does not
        // matter. The words of the popup are compared separately, since they show which of several
        // reasons was put in front of the player.
        std::set<std::string> valueKeys;
        for (std::size_t i = 0; i < v.count; ++i)
            for (auto& k : RuleFrame::reasonKeys(j.world(), puzzle, v.reasons[i])) valueKeys.insert(k);
        if (valueKeys != keys) {
            std::string a1, b1;
            for (auto& k : keys) a1 += " " + k;
            for (auto& k : valueKeys) b1 += " " + k;
            out.differences.push_back(where + "the scene wrote the reasons" + a1 + ", the value" + b1);
        }
        const crossing::Reason* r = v.shown();
        // No shown reason gives empty words, which agrees with a scene whose popup was left
        // cleared.
        const std::string words = r ? RuleFrame::reasonText(j.world(), puzzle, *r) : std::string();
        if (words != shown)
            out.differences.push_back(where + "the scene shows \"" + shown + "\", the value \"" + words + "\"");
    }
    return out;
}

// Loads the level in a judging game just long enough to read its puzzle. On failure the result is
// empty and the message goes to `error`, which may be null.
std::optional<crossing::Puzzle> levelPuzzle(const AppOptions& app, int number, std::string* error) {
    Judge j(app, number, CheckSettings{});
    std::string err = j.bootError();
    if (err.empty()) err = j.load();
    if (!err.empty()) {
        if (error) *error = err;
        return std::nullopt;
    }
    auto* lm = levelmanager1::instance(j.world()).get();
    return crossing::readLevel(*j.level(), lm ? lm->levelName : std::string()).puzzle;
}

// Returns 0 both for a failure and for an empty list. `error` is written only for the failure,
// which is how runCheck() tells them apart.
int levelCount(const AppOptions& app, std::string* error) {
    ScratchDir scratch;
    AppOptions o = app;
    o.dataDir = scratch.path;
    o.echoLog = false;
    GameApp g(o);
    if (!g.loadError().empty()) {
        if (error) *error = g.loadError();
        return 0;
    }
    auto* lm = levelmanager1::instance(g.world()).get();
    if (!lm || !lm->levelData) {
        if (error) *error = "the main scene has no level list";
        return 0;
    }
    return static_cast<int>(lm->levelData->lsLevel.size());
}

bool ListCheck::ok() const {
    if (!faults.empty()) return false;
    for (auto& c : chapters)
        if (!c.faults.empty()) return false;
    return true;
}

// Checks what no level can show by itself: repeated puzzles, the chapters and the curve of
// difficulty. It uses the results already gathered and starts a game only to read the level list
// and the texts. The levels should come in ascending order, since the curve compares neighbours in
// the list.
ListCheck checkList(const AppOptions& app, const std::vector<LevelCheck>& levels, int risesFrom) {
    ListCheck out;
    ScratchDir scratch;
    AppOptions o = app;
    o.dataDir = scratch.path;
    o.echoLog = false;
    GameApp g(o);
    auto* lm = g.loadError().empty() ? levelmanager1::instance(g.world()).get() : nullptr;
    if (!lm || !lm->levelData) {
        out.faults.push_back("the main scene has no level list");
        return out;
    }
    // One puzzle twice: named by both levels, the later as the fault.
    std::map<std::string, int> byKey;
    for (auto& l : levels) {
        // No key means that the level was not searched on values, so there is nothing to compare
        // it by.
        if (l.key.empty()) continue;
        // The first level with a key stays in the map. If levels 3, 7 and 9 share one, the faults
        // name 3 and 7, then 3 and 9.
        auto [it, fresh] = byKey.emplace(l.key, l.number);
        if (!fresh)
            out.faults.push_back(
                "levels " + std::to_string(it->second) + " and " + std::to_string(l.number) +
                " are the same puzzle (alike but for names, look-alikes or what no rule reads)");
    }
    // Other rules that judge the same cast alike: one play twice.
    std::map<std::string, const LevelCheck*> byPlay;
    for (auto& l : levels) {
        if (l.playKey.empty()) continue;
        auto [it, fresh] = byPlay.emplace(l.playKey, &l);
        // Levels with the same key have already been reported above as the same puzzle, so only
        // those with different keys are named here.
        if (!fresh && it->second->key != l.key)
            out.faults.push_back("levels " + std::to_string(it->second->number) + " and " +
                                 std::to_string(l.number) +
                                 " play alike (the same boat, cast and grade in every measure)");
    }
    const int count = static_cast<int>(lm->levelData->lsLevel.size());
    std::map<int, const LevelCheck*> byNumber;
    for (auto& l : levels) byNumber[l.number] = &l;
    auto* loc = Localization::current(g.world());
    // The level at which the next chapter must begin. After a chapter from 1 to 12 it is 13, and a
    // chapter that then starts at 14 gets a fault. It follows each chapter's own end, so one gap
    // is reported once and not for all the chapters after it.
    int next = 1;
    for (auto& c : lm->levelData->lsChapter) {
        ChapterCheck cc;
        cc.title = c.TITLE;
        cc.first = c.FIRST;
        cc.last = c.LAST;
        if (c.FIRST != next)
            cc.faults.push_back("starts at level " + std::to_string(c.FIRST) +
                                ", the one after the chapter before is " + std::to_string(next));
        if (c.LAST < c.FIRST || c.LAST > count)
            cc.faults.push_back("ends at level " + std::to_string(c.LAST) + ", outside " +
                                std::to_string(c.FIRST) + " to " + std::to_string(count));
        const int size = c.LAST - c.FIRST + 1;
        if (size < 10 || size > 15)
            cc.faults.push_back("has " + crossing::counted(size, "level", "levels") +
                                ", not 10 to 15");
        for (const char* lang : {"English", "Hindi"})
            if (!loc || !loc->has(c.TITLE, lang))
                cc.faults.push_back("title \"" + c.TITLE + "\" is missing in " + lang);
        // Until a measured level has been met, easiest and hardest have no value to compare with,
        // so the first one sets both. Levels without a difficulty are passed over and do not pull
        // the range to zero.
        bool any = false;
        for (int n = c.FIRST; n <= c.LAST; ++n) {
            auto it = byNumber.find(n);
            if (it == byNumber.end() || it->second->difficulty <= 0) continue;
            const double d = it->second->difficulty;
            cc.easiest = any ? std::min(cc.easiest, d) : d;
            cc.hardest = any ? std::max(cc.hardest, d) : d;
            any = true;
        }
        next = c.LAST + 1;
        out.chapters.push_back(std::move(cc));
    }
    if (!lm->levelData->lsChapter.empty() && next != count + 1)
        out.faults.push_back("the chapters end at level " + std::to_string(next - 1) +
                             ", the list at " + std::to_string(count));
    // From the first made level on, the curve rises a little at a time (ties within what the
    // list's maker rounds to).
    const LevelCheck* before = nullptr;
    char buf[160];
    for (auto& l : levels) {
        if (l.number < risesFrom) continue;
        if (l.difficulty <= 0) {
            before = nullptr;
            continue;
        }
        if (before && before->number == l.number - 1) {
            // A drop of up to 0.01 passes as a tie. On the way up the limit is maxRise: a step
            // from 2.00 may reach 2.00 + maxRise and is reported only beyond that.
            if (l.difficulty < before->difficulty - 0.01) {
                std::snprintf(buf, sizeof buf,
                              "level %d (difficulty %.2f) is easier than level %d before it (%.2f)",
                              l.number, l.difficulty, before->number, before->difficulty);
                out.faults.push_back(buf);
            } else if (l.difficulty > before->difficulty + maxRise) {
                std::snprintf(
                    buf, sizeof buf,
                    "level %d (difficulty %.2f) is more than %.2f harder than level %d (%.2f)",
                    l.number, l.difficulty, maxRise, before->number, before->difficulty);
                out.faults.push_back(buf);
            }
        }
        before = &l;
    }
    return out;
}

std::string summaryLine(const LevelCheck& c) {
    // snprintf cuts a line that is too long for the buffer, so an unusually long title can cost
    // the end of the line but not overrun it.
    char buf[256];
    std::string opt = c.optimum ? std::to_string(*c.optimum) : "-";
    std::string stored = c.stored >= 0 ? std::to_string(c.stored) : "-";
    std::snprintf(buf, sizeof buf, "%3d  %-28s optimum %3s  stored %3s  %s", c.number, c.title.c_str(), opt.c_str(),
                  stored.c_str(), c.ok() ? "ok" : "FAULT");
    return buf;
}

// Picks the one message that answers whether the level can be solved. A solution comes first, then
// a search that stopped early, then a finished search without a win, and only after these whatever
// fault kept the search from starting.
std::string solveReport(const LevelCheck& c) {
    char size[96];
    std::snprintf(
        size, sizeof size, "%s explored, %.1f MiB",
        crossing::counted(static_cast<long long>(c.positions), "position", "positions").c_str(),
        static_cast<double>(c.memoryBytes) / (1024.0 * 1024.0));
    const std::string level = "level " + std::to_string(c.number) + ": ";
    if (c.optimum)
        return level + crossing::counted(*c.optimum, "crossing", "crossings") + " (" + size + ")";
    // What kept the search from finishing; else, searched to its end, there is no solution
    // (faults of the level's looks or texts do not change that).
    for (auto& f : c.faults)
        if (f.rfind("the search stopped", 0) == 0) return level + f;
    // Positions are counted only by a search that got as far as its closing lines, so with no
    // optimum and no early stop a number here means everything was looked at.
    if (c.positions > 0) return level + "no solution exists (" + size + ")";
    // Faults in the stored hint and the general "unsolvable" line do not explain why there was no
    // search, so the first other fault is preferred.
    for (auto& f : c.faults)
        if (f.rfind("levelhint.", 0) != 0 && f.rfind("unsolvable", 0) != 0) return level + f;
    return level + (c.faults.empty() ? std::string("no solution") : c.faults.front());
}

std::string stepsJson(const LevelCheck& c) {
    // Only the passengers are passed on. The direction of each crossing follows from the order, as
    // the boat changes banks every time.
    std::vector<std::vector<int>> riders;
    for (auto& k : c.solution) riders.push_back(k.passengers);
    return hintSteps(c.characters, riders);
}


std::vector<std::string> mainSceneAssetFaults(const AppOptions& app) {
    ScratchDir scratch;
    AppOptions o = app;
    o.dataDir = scratch.path;
    o.log = nullptr;
    o.echoLog = false;
    GameApp game(o);
    if (!game.loadError().empty()) return {"the main scene does not load: " + game.loadError()};
    std::vector<std::string> faults;
    // Goes through every object at the top of the main scene, where checkLevel() looks only at the
    // objects of its own level.
    for (Object* top : game.world().topLevel()) checkAssets(game.world(), *top, faults);
    return faults;
}

namespace {

int runCheck(std::vector<int> levels, bool verbose, const std::string& curve, AppOptions& opt) {
    std::string err;
    int bad = 0;
    // Noted before the list is filled in below. Only a run over all levels can be checked as a
    // list, since a selection would show gaps and missing chapters that are not there.
    const bool whole = levels.empty();
    std::vector<LevelCheck> checks;
    if (levels.empty()) {
        auto faults = mainSceneAssetFaults(opt);
        std::printf("     %-29s %s\n", "main scene", faults.empty() ? "ok" : "FAULT");
        for (auto& f : faults) std::printf("       - %s\n", f.c_str());
        // The main scene, each level and the level list each add at most one, however many faults
        // they print.
        if (!faults.empty()) ++bad;
        int n = levelCount(opt, &err);
        if (n == 0) {
            std::fprintf(stderr, "ferrylogic check: %s\n", err.empty() ? "the level list is empty" : err.c_str());
            return 1;
        }
        for (int i = 1; i <= n; ++i) levels.push_back(i);
    }
    for (int n : levels) {
        auto t0 = std::chrono::steady_clock::now();
        LevelCheck c = checkLevel(opt, n);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s\n", summaryLine(c).c_str());
        for (auto& f : c.faults) std::printf("       - %s\n", f.c_str());
        if (verbose) {
            // The search in the scene fills in `situations` while the one on values fills in
            // `positions`, so the larger of the two is the number that applies.
            std::printf(
                "       judged %s, %s in %.2f s, difficulty %.2f%s%s%s%s; "
                "reasons:",
                crossing::counted(c.judged, "crossing", "crossings").c_str(),
                crossing::counted(static_cast<long long>(std::max(c.positions, c.situations)),
                                  "position", "positions")
                    .c_str(),
                secs, c.difficulty,
                c.twinsOff.empty() ? "" : "; no look-alikes: ", c.twinsOff.c_str(),
                c.onScene.empty() ? "" : "; on the scene: ", c.onScene.c_str());
            for (auto& k : c.reasonKeys) std::printf(" %s", k.c_str());
            std::printf("\n");
        }
        // A level can take a while, and flushing lets its result appear at once also when the
        // output goes to a pipe.
        std::fflush(stdout);
        if (!c.ok()) ++bad;
        checks.push_back(std::move(c));
    }
    if (whole) {
        const ListCheck list = checkList(opt, checks);
        for (std::size_t i = 0; i < list.chapters.size(); ++i) {
            const ChapterCheck& c = list.chapters[i];
            char line[200];
            std::snprintf(line, sizeof line,
                          "     chapter %zu (%s): levels %d-%d, difficulty %.2f to %.2f", i + 1,
                          c.title.c_str(), c.first, c.last, c.easiest, c.hardest);
            std::printf("%-60s %s\n", line, c.faults.empty() ? "ok" : "FAULT");
            for (auto& f : c.faults) std::printf("       - %s\n", f.c_str());
        }
        std::printf("     %-55s %s\n", "level list", list.faults.empty() ? "ok" : "FAULT");
        for (auto& f : list.faults) std::printf("       - %s\n", f.c_str());
        if (!list.ok()) ++bad;
    }
    // Written for whatever levels were checked, one line each. A level without an optimum gets -1,
    // so the column stays numeric.
    if (!curve.empty()) {
        std::ofstream f(curve);
        f << "level\tdifficulty\toptimum\tpositions\ttitle\n";
        for (auto& c : checks)
            f << c.number << '\t' << c.difficulty << '\t' << (c.optimum ? *c.optimum : -1) << '\t'
              << c.positions << '\t' << c.title << '\n';
        if (!f) {
            std::fprintf(stderr, "ferrylogic check: cannot write %s\n", curve.c_str());
            return 1;
        }
    }
    std::printf("%s checked, %d with faults\n",
                crossing::counted(static_cast<long long>(levels.size()), "level", "levels").c_str(),
                bad);
    // The exit status is 1 as soon as anything had a fault, so scripts can use the command as a
    // test.
    return bad == 0 ? 0 : 1;
}

// Leaves out the playback and the texts, as only the solution is wanted. The report goes to the
// error stream and the steps to standard output, so the steps can be sent to a file by themselves.
int runSolve(int level, AppOptions& opt) {
    CheckSettings s;
    s.playStored = false;
    s.checkTexts = false;
    LevelCheck c = checkLevel(opt, level, s);
    if (!c.optimum) {
        std::fprintf(stderr, "ferrylogic solve: %s\n", solveReport(c).c_str());
        return 1;
    }
    std::fprintf(stderr, "%s\n", solveReport(c).c_str());
    std::printf("%s", stepsJson(c).c_str());
    return 0;
}

}  // namespace

void registerCheckCommands() {
    registerSubcommand(
        {"check", "prove the levels: data, optimum, stored solution, texts",
         [](CLI::App& cli, AppOptions& opt) -> SubcommandRun {
             cli.footer("Proves each level of the level list (or the ones named): its data, that it can be won,\n"
                        "the least number of crossings, that its stored solution wins with that many, and its texts.");
             // The parser writes into these variables after this function has returned, and the
             // command reads them later still. Shared pointers held by the returned lambda keep
             // them alive until then; `opt` is captured by reference and has to outlive the
             // command.
             auto levels = std::make_shared<std::vector<int>>();
             auto verbose = std::make_shared<bool>(false);
             auto curve = std::make_shared<std::string>();
             cli.add_flag("-v,--verbose", *verbose, "also how long each took and the reasons it met");
             cli.add_option("--curve", *curve,
                            "write each level's difficulty, optimum and positions (TSV)")
                 ->type_name("FILE");
             cli.add_option("N", *levels, "level numbers (all of the level list when none)")
                 ->check(levelNumber());
             return [levels, verbose, curve, &opt] {
                 return runCheck(*levels, *verbose, *curve, opt);
             };
         }});
    registerSubcommand({"solve", "print an optimal solution of level N as steps",
                        [](CLI::App& cli, AppOptions& opt) -> SubcommandRun {
                            // 0 stands for no number given, which the command below checks for.
                            // The number and --puzzle exclude each other, so at most one of them
                            // is set.
                            auto level = std::make_shared<int>(0);
                            auto puzzle = std::make_shared<std::string>();
                            auto* n = cli.add_option("N", *level, "the level number")->check(levelNumber());
                            auto* p = cli.add_option("--puzzle", *puzzle, "solve a puzzle description (JSON) or share code instead")->type_name("FILE|CODE");
                            n->excludes(p);
                            cli.footer("Either a level number or --puzzle FILE.");
                            return [level, puzzle, &opt]() -> int {
                                if (!puzzle->empty()) return solveDescription(*puzzle);
                                if (*level == 0) {
                                    std::fprintf(stderr, "ferrylogic solve: give a level number or --puzzle FILE\n");
                                    // Status 2 marks a wrong call, apart from the 1 that
                                    // runSolve() returns when a level has no solution.
                                    return 2;
                                }
                                return runSolve(*level, opt);
                            };
                        }});
    registerMakeLevelCommand();
    registerPuzzleCommand();
    registerGenerateCommand();
}

}  // namespace fl
