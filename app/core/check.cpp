// The level designer's proof: `ferrylogic check` and `ferrylogic solve`.
//
// Every crossing the search considers is judged by the level itself: the level is loaded in a
// headless game, the characters are put where the arrangement says, the passengers are tapped
// aboard and the boat is sent across through the row command, and the frames run until the
// level's own rule components have decided (the game enters the failed or the won state) or
// the level has gone quiet. No rule is restated here.
#include "app/core/check.hpp"
#include "app/core/register.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <unordered_map>

#include "app/core/check_spots.hpp"
#include "app/core/commands.hpp"
#include "engine/core/collider.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/typeinfo.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/ui.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/flow/win.hpp"
#include "game/hints/levelhint.hpp"
#include "game/rules/Boysgirlswincondition.hpp"
#include "game/rules/Greaternowin.hpp"
#include "game/rules/ObjectGo.hpp"
#include "game/rules/RuleFrame.hpp"
#include "game/rules/Savior.hpp"
#include "game/rules/StrongestManGo.hpp"
#include "game/rules/TimeGame.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/rules/TraitorScript.hpp"
#include "game/rules/HuntersandSheepGameOver.hpp"
#include "game/rules/TwoMomGamOver.hpp"
#include "game/rules/archenimiesGO.hpp"
#include "game/rules/dogaandpigsGameover.hpp"
#include "game/rules/gretaernowin2.hpp"
#include "game/rules/kingandpawn.hpp"
#include "game/rules/leastmovesGameOver.hpp"
#include "game/rules/lionandfoxGameover.hpp"
#include "game/rules/twomomGame.hpp"
#include "game/rules/wolfandchildwincondition.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/NewBehaviourScript.hpp"
#include "game/world/Timetaken.hpp"
#include "game/world/movboat.hpp"
#include "game/world/objects.hpp"

namespace fl {
namespace {

// A data directory of its own, so that checking never touches the player's progress.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("ferrylogic-check-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Hears the boat's arrival (subscribed after the level's own handlers, so it hears it last)
// and the reasons the rules write. Not a component: nothing of the checker is in the scene.
class Listener : public Lived {
public:
    bool arrived = false;
    std::set<std::string> reasons;
    void listenToArrivals() {
        movboat::OnBoatMoved.remove(this, &Listener::heard);
        movboat::OnBoatMoved.add(this, &Listener::heard);
    }
    void listenToReasons() { RuleFrame::OnReasonWritten.add(this, &Listener::reason); }
    ~Listener() override {
        movboat::OnBoatMoved.remove(this, &Listener::heard);
        RuleFrame::OnReasonWritten.remove(this, &Listener::reason);
    }

private:
    void heard() { arrived = true; }
    void reason(const std::string& key) { reasons.insert(key); }
};

enum class Verdict { Refused, Continue, Lost, Won };

struct Arrangement {
    std::uint32_t bank1 = 0;  // bit i: character i on bank 1
    bool boat1 = true;
    int time = 0;  // time spent so far, on timed levels
    std::uint64_t key() const {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(time)) << 33) |
               (static_cast<std::uint64_t>(bank1) << 1) | (boat1 ? 1u : 0u);
    }
};


// The level in a headless game, ready to judge crossings.
class Judge {
public:
    Judge(const AppOptions& base, int number, bool plainFrames) : number_(number), plainFrames_(plainFrames) {
        AppOptions o = base;
        o.dataDir = scratch_.path;
        o.echoLog = false;
        app_ = std::make_unique<GameApp>(o);
        listener_.listenToReasons();
    }

    GameApp& app() { return *app_; }
    World& world() { return app_->world(); }
    const std::string& bootError() const { return app_->loadError(); }

    // Loads (or reloads) the level; the message of the loader when it cannot.
    std::string load() {
        auto* lm = levelmanager1::instance.get();
        if (!lm) return "the main scene has no level manager";
        const DataLevel* entry = lm->levelData ? lm->levelData->GetLevel(number_) : nullptr;
        if (!entry) return "the level list has no level " + std::to_string(number_);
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
        listener_.listenToArrivals();
        loadedOnce_ = true;
        return {};
    }

    Object* level() const { return level_.get(); }
    const std::vector<Ref<Object>>& characters() const { return chars_; }
    const std::vector<std::string>& paths() const { return paths_; }
    movboat* boat() const { return boat_.get(); }
    Arrangement start() const { return start_; }
    int seats() const { return boat_ ? static_cast<int>(boat_->SeatsTransform.size()) : 0; }
    const std::set<std::string>& reasons() const { return listener_.reasons; }
    int judged() const { return judged_; }
    std::uint64_t trace() const { return trace_; }
    const SpotWatch& spots() const { return spots_; }

    Verdict judge(const Arrangement& a, int moves, const std::vector<int>& passengers, Arrangement& after,
                  std::string& reload) {
        ++judged_;
        reload.clear();
        place(a, moves);
        spots_.look(chars_);
        world().step();  // the boat refreshes its seats
        Verdict v = cross(passengers, after);
        for (std::uint64_t x : {static_cast<std::uint64_t>(v), after.key(),
                                static_cast<std::uint64_t>(world().frameCount())})
            trace_ = (trace_ ^ x) * 1099511628211ull;
        if (v == Verdict::Lost || v == Verdict::Won) reload = load();
        return v;
    }

private:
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
        for (Object* shore : {s1, s2}) {
            if (!shore) continue;
            for (Object* c : shore->children()) {
                auto* cm = c->getComponent<CharacterMovement>();
                if (!cm) continue;
                chars_.emplace_back(c);
                paths_.push_back("@" + shore->name() + "/" + c->name());
                Vec3 here = c->position();
                Vec3 there = cm->finalpos ? cm->finalpos->position() : Vec3{-here.x, here.y, here.z};
                bool onOne = shore == s1;
                home1_.push_back(onOne ? here : there);
                home2_.push_back(onOne ? there : here);
                if (cm->charatshor1) start_.bank1 |= (1u << i);
                ++i;
            }
        }
        start_.boat1 = true;
        timeRule_ = Ref<Timetakenwincondition>(level_->getComponentInChildren<Timetakenwincondition>());
    }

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
        boat_->recomputeLoad();
        if (timeRule_) timeRule_->timetaken = a.time;
        if (GameCanvas::instance) GameCanvas::instance->moves = moves;
    }

    static bool decided() {
        GameStates s = GameManager::GetState();
        return s == GameStates::FailedState || s == GameStates::WinState;
    }
    static Verdict verdict() {
        return GameManager::GetState() == GameStates::WinState ? Verdict::Won : Verdict::Lost;
    }

    // Nothing of the level is scheduled, moving or about to act in its next update.
    bool quiet() {
        if (world().tweens().running() > 0) return false;
        bool pending = false;
        std::function<void(Object&)> walk = [&](Object& o) {
            for (std::size_t i = 0; i < o.componentCount() && !pending; ++i) {
                const Component& c = *o.component(i);
                const TypeInfo* t = c.type();
                if (world().hasCall(c, "") || world().hasRoutine(c) ||
                    (c.isActiveAndEnabled() && (!t || (t->updates && (!t->resting || !t->resting(c))))))
                    pending = true;
            }
            for (auto* ch : o.children())
                if (!pending) walk(*ch);
        };
        walk(*level_);
        return !pending;
    }

    Verdict cross(const std::vector<int>& passengers, Arrangement& after) {
        for (int p : passengers) {
            Object* c = chars_[static_cast<std::size_t>(p)].get();
            c->getComponent<CharacterMovement>()->MoveCharacter();
            if (c->parent() != &boat_->object()) return Verdict::Refused;
        }
        listener_.arrived = false;
        InputController::ONRUN.raise();
        if (!boat_->isboatmoving) return Verdict::Refused;
        // The game's own frames, passing quickly over those in which nothing is due (or, to
        // prove that this changes nothing, every frame in full). Three seconds cover any
        // crossing; eight more any scene that follows its arrival.
        const long fps = std::lround(1.0 / world().fixedDelta());
        auto run = [&](long frames) {
            if (!plainFrames_) return world().stepUntilDue(frames);
            world().step();
            return 1L;
        };
        for (long ran = 0, limit = 3 * fps; !listener_.arrived && ran < limit;) {
            ran += run(limit - ran);
            if (decided()) return verdict();
        }
        if (!listener_.arrived) return Verdict::Refused;
        for (long ran = 0, limit = 8 * fps; ran < limit && !quiet();) {
            ran += run(limit - ran);
            if (decided()) return verdict();
        }
        after = {};
        for (std::size_t i = 0; i < chars_.size(); ++i)
            if (chars_[i]->getComponent<CharacterMovement>()->charatshor1) after.bank1 |= (1u << i);
        after.boat1 = boat_->boatAtShore1;
        after.time = timeRule_ ? timeRule_->timetaken : 0;
        return Verdict::Continue;
    }

    int number_;
    bool plainFrames_;
    std::uint64_t trace_ = 14695981039346656037ull;
    ScratchDir scratch_;
    std::unique_ptr<GameApp> app_;
    bool loadedOnce_ = false;
    Ref<Object> level_;
    Ref<movboat> boat_;
    Listener listener_;
    Ref<Timetakenwincondition> timeRule_;
    std::vector<Ref<Object>> chars_;
    std::vector<std::string> paths_;
    std::vector<Vec3> home1_, home2_;
    Arrangement start_;
    int judged_ = 0;
    SpotWatch spots_;
};

// ---- data faults --------------------------------------------------------------------------

struct FaultList {
    std::vector<std::string>& out;
    void add(std::string s) { out.push_back(std::move(s)); }
};


void listEntries(FaultList& f, const std::string& where, const CharacterList& list, bool mustBeCharacter = true) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) f.add(where + " entry " + std::to_string(i) + " is empty");
        else if (mustBeCharacter && !list[i]->getComponent<CharacterMovement>())
            f.add(where + " entry " + std::to_string(i) + " (" + list[i]->name() + ") is not a character");
    }
}

void protectedEntries(FaultList& f, const std::string& where, const CharacterList& list, bool needSaviour,
                      bool groupPerProtector) {
    for (auto& c : list) {
        if (!c) continue;
        auto* nb = c->getComponent<NewBehaviourScript>();
        std::string who = where + ": " + c->name();
        if (!nb) {
            f.add(who + " is not a protected character (NewBehaviourScript)");
            continue;
        }
        if (nb->Notcompatible.empty()) f.add(who + " has no Notcompatible entry 0");
        if (needSaviour && nb->saviour.empty()) f.add(who + " has no saviour entry 0");
        if (groupPerProtector && nb->Notcompatible.size() < nb->saviour.size())
            f.add(who + " has " + std::to_string(nb->saviour.size()) + " protectors but only " +
                  std::to_string(nb->Notcompatible.size()) + " Notcompatible entries");
        listEntries(f, who + " saviour", nb->saviour);
        for (std::size_t i = 0; i < nb->Notcompatible.size(); ++i)
            listEntries(f, who + " Notcompatible[" + std::to_string(i) + "].NC", nb->Notcompatible[i].NC);
    }
}

template <class T>
std::vector<T*> all(Object& root) {
    std::vector<T*> out;
    std::function<void(Object&)> walk = [&](Object& o) {
        for (auto* c : o.getComponents<T>()) out.push_back(c);
        for (auto* ch : o.children()) walk(*ch);
    };
    walk(root);
    return out;
}

// Returns false when the rules' data is too broken to judge crossings with it.
bool dataFaults(Judge& j, FaultList& f) {
    Object& lv = *j.level();
    if (!lv.find("Shore1") || !lv.find("Shore2")) f.add("the level has no Shore1 or Shore2");
    if (!j.boat()) {
        f.add("the level has no Boat with a movboat");
        return false;
    }
    for (auto* r : all<TraitorScript>(lv)) {
        listEntries(f, "TraitorScript.traitors", r->traitors);
        listEntries(f, "TraitorScript.people", r->people);
    }
    for (auto* r : all<HuntersandSheepGameOver>(lv)) {
        listEntries(f, "HuntersandSheepGameOver.Hunters", r->Hunters);
        listEntries(f, "HuntersandSheepGameOver.goat", r->goat);
    }
    for (auto* r : all<dogaandpigsGameover>(lv)) protectedEntries(f, "dogaandpigsGameover.people", r->people, false, false);
    for (auto* r : all<lionandfoxGameover>(lv)) protectedEntries(f, "lionandfoxGameover.people", r->people, false, false);
    for (auto* r : all<Greaternowin>(lv)) {
        listEntries(f, "Greaternowin.Dominant", r->Dominant);
        listEntries(f, "Greaternowin.Weak", r->Weak);
    }
    for (auto* r : all<gretaernowin2>(lv)) {
        listEntries(f, "gretaernowin2.Saviour", r->Saviour);
        listEntries(f, "gretaernowin2.Dominant", r->Dominant);
        listEntries(f, "gretaernowin2.Weak", r->Weak);
    }
    for (auto* r : all<Boysgirlswincondition>(lv)) {
        auto* g = r->getComponent<Greaternowin>();
        if (!g) f.add("Boysgirlswincondition has no Greaternowin on its own object");
        else if (g->Weak.size() != g->Dominant.size())
            f.add("Boysgirlswincondition: Greaternowin.Weak and Dominant differ in length (" +
                  std::to_string(g->Weak.size()) + " and " + std::to_string(g->Dominant.size()) + ")");
    }
    for (auto* r : all<Savior>(lv)) protectedEntries(f, "Savior.charachters", r->charachters, false, false);
    for (auto* r : all<twomomGame>(lv)) {
        protectedEntries(f, "twomomGame.charachters", r->charachters, true, false);
        listEntries(f, "twomomGame.Men", r->Men);
    }
    for (auto* r : all<TwoMomGamOver>(lv)) protectedEntries(f, "TwoMomGamOver.charcater", r->charcater, false, true);
    for (auto* r : all<archenimiesGO>(lv)) {
        if (r->archEnemies.empty()) f.add("archenimiesGO.archEnemies is empty");
        listEntries(f, "archenimiesGO.archEnemies", r->archEnemies);
        listEntries(f, "archenimiesGO.otherCharacters", r->otherCharacters);
    }
    for (auto* r : all<ObjectGo>(lv)) {
        listEntries(f, "ObjectGo.people", r->people);
        listEntries(f, "ObjectGo.objects", r->objects);
        if (r->objects.size() < r->people.size())
            f.add("ObjectGo.objects has fewer entries (" + std::to_string(r->objects.size()) + ") than people (" +
                  std::to_string(r->people.size()) + ")");
        for (auto& o : r->objects)
            if (o && !o->getComponent<objects>()) f.add("ObjectGo.objects: " + o->name() + " is not a coin object (objects)");
    }
    for (auto* r : all<StrongestManGo>(lv)) {
        if (!r->boat) f.add("StrongestManGo.boat is not set");
        bool strongest = false;
        for (auto& c : j.characters())
            if (c->name() == "Strongest") strongest = true;
        if (!strongest) f.add("StrongestManGo: no character is named Strongest");
    }
    for (auto* r : all<TimeGame>(lv)) {
        if (!r->boat) f.add("TimeGame.boat is not set");
        auto comps = r->object().getComponents<Component>();
        auto at = [&](Component* c) { return std::find(comps.begin(), comps.end(), c) - comps.begin(); };
        auto* t = r->getComponent<Timetakenwincondition>();
        if (!t) f.add("TimeGame has no Timetakenwincondition on its own object");
        else if (at(t) < at(r)) f.add("TimeGame must come before Timetakenwincondition on its object, so that it adds the crossing first");
        if (j.boat() && j.boat()->object().childCount() + 2 > 5)
            f.add("TimeGame: the boat can hold more than five children (seat anchors and passengers)");
        for (auto& c : j.characters())
            if (!c->getComponent<Timetaken>()) f.add("TimeGame: " + c->name() + " has no crossing time (Timetaken)");
    }
    if (!all<StrongestManGo>(lv).empty() || !all<TimeGame>(lv).empty()) {
        // These rules count the boat's own children: anything but the seat anchors skews them.
        std::size_t anchors = j.boat()->SeatsTransform.size();
        if (j.boat()->object().childCount() != anchors)
            f.add("the boat has " + std::to_string(j.boat()->object().childCount()) + " children but " +
                  std::to_string(anchors) + " seats; the boat-counting rules need only the seat anchors there");
    }
    for (auto* r : all<Timetakenwincondition>(lv)) {
        if (!r->getComponent<levelhint>()) f.add("Timetakenwincondition has no levelhint on its own object");
        listEntries(f, "Timetakenwincondition.charchater", r->charchater);
    }
    for (auto* r : all<wolfandchildwincondition>(lv)) listEntries(f, "wolfandchildwincondition.players", r->players);
    for (auto* r : all<win>(lv))
        if (r->characters().empty()) f.add("win: G1 is not set or has no characters");

    const bool judgeable = f.out.empty();
    auto hints = all<levelhint>(lv);
    if (hints.size() != 1) {
        f.add("the level needs exactly one levelhint, it has " + std::to_string(hints.size()));
        return judgeable;
    }
    auto* h = hints[0];
    if (h->steps.empty()) f.add("levelhint.steps is empty: no stored solution");
    else if (!h->steps[0].boat) f.add("levelhint.steps[0].boat is not set (the first step's boat is always set)");
    for (std::size_t i = 0; i < h->steps.size(); ++i) {
        auto& s = h->steps[i];
        if (s.type == StepType::CharacterMovement && !s.character)
            f.add("levelhint.steps[" + std::to_string(i) + "] taps no character");
        if (s.type == StepType::BoatMovement && !s.boat) f.add("levelhint.steps[" + std::to_string(i) + "] moves no boat");
    }
    for (auto& c : j.characters()) {
        bool listed = false;
        for (auto& g : h->gamechar) listed = listed || g.get() == c.get();
        if (!listed) f.add("levelhint.gamechar lacks " + c->name());
    }
    bool boatListed = false;
    for (auto& g : h->gamechar) boatListed = boatListed || (g && g.get() == &j.boat()->object());
    if (!boatListed) f.add("levelhint.gamechar lacks the Boat");
    return judgeable;
}

// ---- the search ---------------------------------------------------------------------------

// Twins: characters that the level's data cannot tell apart (same kind, tag and numbers, and
// every reference list holds both or neither, the same way). Swapping twins changes no
// verdict, so the search counts how many of each family stand on bank 1 instead of telling
// them apart. Only data of components whose verdicts depend on list membership is read; any
// other component in the level switches the reduction off.
struct Families {
    std::vector<std::vector<int>> members;  // per family, character indexes in level order
    std::vector<int> of;                    // family of each character
};

using Fact = std::vector<int>;

std::set<Fact> facts(Judge& j, bool& known) {
    const auto& chars = j.characters();
    auto index = [&](const Ref<Object>& o) {
        for (std::size_t i = 0; i < chars.size(); ++i)
            if (chars[i].get() == o.get()) return static_cast<int>(i);
        return -1;
    };
    std::set<Fact> out;
    int listId = 0;
    auto set = [&](int kind, std::vector<int> head, const CharacterList& l) {
        Fact f{kind};
        f.insert(f.end(), head.begin(), head.end());
        std::vector<int> m;
        for (auto& o : l) m.push_back(index(o));
        std::sort(m.begin(), m.end());
        f.push_back(-1000);  // separates the head from the members
        f.insert(f.end(), m.begin(), m.end());
        out.insert(f);
    };
    static const std::set<std::string> plain{"SpriteRenderer", "BoxCollider2D", "Animator", "CharacterMovement",
                                             "NewBehaviourScript", "objects", "Timetaken", "movboat", "win",
                                             "levelhint", "leastmovesGameOver", "wolfandchildwincondition",
                                             "kingandpawn", "Boysgirlswincondition", "TimeGame",
                                             "Timetakenwincondition", "BoatSkin"};
    known = true;
    std::function<void(Object&)> walk = [&](Object& o) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            int id = listId++;
            if (auto* r = dynamic_cast<TraitorScript*>(c)) set(1, {id, 0}, r->traitors), set(1, {id, 1}, r->people);
            else if (auto* r = dynamic_cast<HuntersandSheepGameOver*>(c)) set(1, {id, 0}, r->Hunters), set(1, {id, 1}, r->goat);
            else if (auto* r = dynamic_cast<dogaandpigsGameover*>(c)) set(1, {id, 0}, r->people);
            else if (auto* r = dynamic_cast<lionandfoxGameover*>(c)) set(1, {id, 0}, r->people);
            else if (auto* r = dynamic_cast<Greaternowin*>(c)) set(1, {id, 0}, r->Dominant), set(1, {id, 1}, r->Weak);
            else if (auto* r = dynamic_cast<gretaernowin2*>(c))
                set(1, {id, 0}, r->Saviour), set(1, {id, 1}, r->Dominant), set(1, {id, 2}, r->Weak);
            else if (auto* r = dynamic_cast<Savior*>(c)) set(1, {id, 0}, r->charachters);
            else if (auto* r = dynamic_cast<twomomGame*>(c)) set(1, {id, 0}, r->Men), set(1, {id, 1}, r->charachters);
            else if (auto* r = dynamic_cast<TwoMomGamOver*>(c)) set(1, {id, 0}, r->charcater);
            else if (auto* r = dynamic_cast<archenimiesGO*>(c)) set(1, {id, 0}, r->archEnemies), set(1, {id, 1}, r->otherCharacters);
            else if (auto* r = dynamic_cast<ObjectGo*>(c)) {
                for (std::size_t k = 0; k < r->people.size(); ++k)
                    out.insert(Fact{2, id, index(r->people[k]), k < r->objects.size() ? index(r->objects[k]) : -1});
                set(1, {id, 1}, r->objects);
            } else if (!plain.count(c->typeName())) {
                known = false;
            }
            if (auto* nb = dynamic_cast<NewBehaviourScript*>(c)) {
                int me = index(Ref<Object>(&o));
                set(3, {me}, nb->saviour);
                for (std::size_t k = 0; k < nb->Notcompatible.size(); ++k)
                    set(4, {me, static_cast<int>(k)}, nb->Notcompatible[k].NC);
            }
            if (auto* w = dynamic_cast<Timetakenwincondition*>(c)) set(1, {id, 0}, w->charchater);
            if (auto* w = dynamic_cast<wolfandchildwincondition*>(c)) set(1, {id, 0}, w->players);
            if (auto* w = dynamic_cast<win*>(c)) set(1, {id, 0}, w->characters());
        }
        for (auto* ch : o.children()) walk(*ch);
    };
    walk(*j.level());
    return out;
}

// The facts with characters a and b swapped.
std::set<Fact> swapped(const std::set<Fact>& in, int a, int b) {
    std::set<Fact> out;
    auto sw = [&](int v) { return v == a ? b : v == b ? a : v; };
    for (Fact f : in) {
        auto sep = std::find(f.begin(), f.end(), -1000);
        if (f[0] == 2) {
            for (std::size_t k = 2; k < f.size(); ++k) f[k] = sw(f[k]);
        } else {
            if (f[0] == 3 || f[0] == 4) f[1] = sw(f[1]);
            for (auto it = sep + 1; it != f.end(); ++it) *it = sw(*it);
            std::sort(sep + 1, f.end());
        }
        out.insert(f);
    }
    return out;
}

std::string scalarSignature(Object& c) {
    auto* cm = c.getComponent<CharacterMovement>();
    std::string sig = cm->typeName() + "|" + c.tag() + "|" + std::to_string(cm->weight) + "|" +
                      (cm->charatshor1 ? "1" : "2");
    if (auto* v = c.getComponent<objects>()) sig += "|v" + std::to_string(v->objval);
    if (auto* t = c.getComponent<Timetaken>()) sig += "|t" + std::to_string(t->timetaken);
    return sig;
}

Families families(Judge& j) {
    const int n = static_cast<int>(j.characters().size());
    std::vector<int> parent(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) parent[static_cast<std::size_t>(i)] = i;
    std::function<int(int)> root = [&](int i) {
        auto& p = parent[static_cast<std::size_t>(i)];
        return p == i ? i : p = root(p);
    };
    bool known = false;
    auto base = facts(j, known);
    if (known) {
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                if (root(a) == root(b)) continue;
                if (scalarSignature(*j.characters()[static_cast<std::size_t>(a)]) !=
                    scalarSignature(*j.characters()[static_cast<std::size_t>(b)]))
                    continue;
                if (swapped(base, a, b) == base) parent[static_cast<std::size_t>(root(b))] = root(a);
            }
    }
    Families f;
    f.of.assign(static_cast<std::size_t>(n), -1);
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

struct Node {
    StateKey parent;
    std::vector<int> move;  // riders per family
    int depth = 0;
};

void search(Judge& j, LevelCheck& out) {
    const int seats = j.seats();
    const Families fam = families(j);
    // Where a rule counts moves, the same arrangement reached later is a different situation.
    const bool countsMoves = !all<leastmovesGameOver>(*j.level()).empty();
    const std::size_t nf = fam.members.size();
    std::map<StateKey, Node> seen;
    std::deque<StateKey> queue;
    const StateKey k0 = keyOf(fam, j.start(), countsMoves ? 0 : -1);
    seen[k0] = Node{{}, {}, 0};
    queue.push_back(k0);
    std::optional<StateKey> goalParent;
    std::vector<int> goalMove;
    bool broken = false;
    while (!queue.empty()) {
        StateKey k = queue.front();
        queue.pop_front();
        const int depth = seen[k].depth;
        const Arrangement a = arrangementOf(fam, k);
        std::vector<int> avail(nf, 0);
        for (std::size_t f = 0; f < nf; ++f)
            avail[f] = a.boat1 ? k[f] : static_cast<int>(fam.members[f].size()) - k[f];
        // Every crew that fits in the boat, as a count per family.
        std::vector<int> pick(nf, 0);
        std::function<void(std::size_t, int)> each = [&](std::size_t f, int used) {
            if (f == nf) {
                if (used == 0) return;
                Arrangement after;
                std::string reload;
                Verdict v = j.judge(a, depth, ridersOf(fam, a, pick), after, reload);
                if (!reload.empty()) {
                    out.faults.push_back("cannot reload the level: " + reload);
                    broken = true;
                    return;
                }
                if (v == Verdict::Won && !goalParent) {
                    goalParent = k;
                    goalMove = pick;
                    out.optimum = depth + 1;
                }
                if (v == Verdict::Continue) {
                    StateKey next = keyOf(fam, after, countsMoves ? depth + 1 : -1);
                    if (!seen.count(next)) {
                        seen[next] = Node{k, pick, depth + 1};
                        queue.push_back(next);
                    }
                }
                return;
            }
            for (int r = 0; r <= avail[f] && used + r <= seats; ++r) {
                pick[f] = r;
                each(f + 1, used + r);
            }
            pick[f] = 0;
        };
        each(0, 0);
        if (broken) return;
    }
    out.judged = j.judged();
    out.trace = j.trace();
    j.spots().report(out.faults);
    out.reasonKeys = j.reasons();
    // A reason that names a character could as well have named each of its twins.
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
    if (!goalParent) return;
    std::vector<std::vector<int>> moves{goalMove};
    for (StateKey k = *goalParent; k != k0;) {
        const Node& nd = seen[k];
        moves.push_back(nd.move);
        k = nd.parent;
    }
    std::reverse(moves.begin(), moves.end());
    // Played out on the real characters from the real start.
    Arrangement at = j.start();
    for (auto& m : moves) {
        Crossing c{ridersOf(fam, at, m), at.boat1};
        for (int r : c.passengers) at.bank1 ^= 1u << r;
        at.boat1 = !at.boat1;
        out.solution.push_back(c);
    }
}

// ---- playing the stored solution ----------------------------------------------------------

struct Playback {
    bool won = false;
    bool lost = false;
    std::string lossReason;
    int moves = 0;
    int stars = -1;
    std::string fault;
};

Playback playStored(const AppOptions& base, int number) {
    Playback r;
    ScratchDir scratch;
    AppOptions o = base;
    o.dataDir = scratch.path;
    o.echoLog = false;
    GameApp app(o);
    World& w = app.world();
    auto* lm = levelmanager1::instance.get();
    if (!lm) {
        r.fault = "the main scene has no level manager";
        return r;
    }
    Ref<levelmanager1> rlm(lm);
    w.queueInput([rlm, number] {
        if (rlm) rlm->LevelLoader(number);
    });
    w.step();
    auto frameWatch = [&] {
        w.step();
        if (GameManager::GetState() == GameStates::FailedState && !r.lost) {
            r.lost = true;
            if (GameManager::instance && GameManager::instance->Goreason)
                r.lossReason = GameManager::instance->Goreason->text;
        }
    };
    auto waitFor = [&](double s) {
        for (long i = 0, f = std::lround(s / w.fixedDelta()); i < f; ++i) frameWatch();
    };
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
    std::vector<GameStep> steps = hint->steps;
    bool usesWin = level->getComponentInChildren<win>() != nullptr;
    Object* row = UIManager::instance ? UIManager::instance->Rowbutton.get() : nullptr;
    for (std::size_t i = 0; i < steps.size() && !r.lost; ++i) {
        if (GameManager::GetState() == GameStates::WinState) break;  // the rest only tidies up
        const GameStep& s = steps[i];
        std::string at = "stored step " + std::to_string(i);
        if (s.type == StepType::CharacterMovement) {
            Object* c = s.character ? &s.character->object() : nullptr;
            auto* col = c ? c->getComponent<BoxCollider2D>() : nullptr;
            if (!c || !c->activeInHierarchy() || !col || !col->enabled()) {
                r.fault = at + ": " + (c ? c->name() : std::string("its character")) + " cannot be tapped";
                return r;
            }
            w.queueTap(*c);
            frameWatch();
        } else {
            for (int k = 0; k < 30 && !(row && row->activeInHierarchy()); ++k) frameWatch();
            if (!clickButton(row)) {
                waitFor(5.0);
                if (!r.lost) r.fault = at + ": the row button is not shown (nobody aboard can row?)";
                break;
            }
            waitFor(1.6);
        }
    }
    for (int k = 0; k < 300 && !r.lost && GameManager::GetState() != GameStates::WinState; ++k) frameWatch();
    r.won = GameManager::GetState() == GameStates::WinState;
    r.moves = GameCanvas::instance ? GameCanvas::instance->moves : -1;
    if (r.won && usesWin) {
        waitFor(2.0);
        r.stars = StarManager::instance ? StarManager::instance->shownStars() : -1;
    }
    return r;
}

std::string titleOf(World& w, const std::string& path, int number) {
    try {
        auto j = nlohmann::json::parse(w.resources().readText(path, ".json"));
        if (j.contains("comment") && j["comment"].is_string()) return j["comment"].get<std::string>();
        if (j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
    } catch (...) {
    }
    return "Level" + std::to_string(number);
}

void checkTexts(LevelCheck& out, const std::string& rulesKey) {
    auto* loc = Localization::current();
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
    Judge j(app, out.number, settings.plainFrames);
    if (!j.bootError().empty()) {
        out.faults.push_back("the main scene does not load: " + j.bootError());
        return false;
    }
    std::string levelName;
    if (auto* lm = levelmanager1::instance.get())
        if (auto* e = lm->levelData ? lm->levelData->GetLevel(out.number) : nullptr) levelName = e->NAME_LEVEL;
    if (!levelName.empty()) out.title = titleOf(j.world(), levelName, out.number);
    if (std::string err = j.load(); !err.empty()) {
        out.faults.push_back(err);
        return false;
    }
    out.characters = j.paths();
    if (auto* h = j.level()->getComponentInChildren<levelhint>()) {
        out.stored = 0;
        for (auto& s : h->steps)
            if (s.type == StepType::BoatMovement) ++out.stored;
    }
    FaultList f{out.faults};
    if (!dataFaults(j, f)) return false;  // judging with broken rule data would only add noise
    const bool storedUsable = out.faults.empty();
    if (j.characters().size() > 31) {
        out.faults.push_back("too many characters to search (more than 31)");
        return false;
    }
    std::size_t before = out.faults.size();
    search(j, out);
    if (out.faults.size() > before) return false;
    if (!out.optimum) out.faults.push_back("unsolvable: no sequence of crossings wins under the level's rules");
    if (settings.checkTexts) checkTexts(out, levelName);
    return storedUsable;
}

}  // namespace

LevelCheck checkLevel(const AppOptions& app, int number, const CheckSettings& settings) {
    LevelCheck out;
    out.number = number;
    out.title = "Level" + std::to_string(number);
    // One game at a time: the judging game is gone before the playing one starts.
    if (!judgeLevel(app, out, settings) || !settings.playStored) return out;
    Playback p = playStored(app, number);
    if (!p.fault.empty()) out.faults.push_back("stored solution: " + p.fault);
    if (p.lost)
        out.faults.push_back("stored solution: loses (\"" + p.lossReason + "\")");
    else if (!p.won && p.fault.empty())
        out.faults.push_back("stored solution: does not win");
    if (p.won && out.optimum && p.moves != *out.optimum)
        out.faults.push_back("stored solution: wins in " + std::to_string(p.moves) + " crossings, the optimum is " +
                             std::to_string(*out.optimum));
    if (p.won && out.stored != p.moves)
        out.faults.push_back("stored solution: has " + std::to_string(out.stored) + " boat steps but made " +
                             std::to_string(p.moves) + " crossings");
    if (p.won && p.stars >= 0 && p.stars != 3)
        out.faults.push_back("stored solution: earns " + std::to_string(p.stars) + " stars, not 3");
    return out;
}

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
    auto* lm = levelmanager1::instance.get();
    if (!lm || !lm->levelData) {
        if (error) *error = "the main scene has no level list";
        return 0;
    }
    return static_cast<int>(lm->levelData->lsLevel.size());
}

std::string summaryLine(const LevelCheck& c) {
    char buf[256];
    std::string opt = c.optimum ? std::to_string(*c.optimum) : "-";
    std::string stored = c.stored >= 0 ? std::to_string(c.stored) : "-";
    std::snprintf(buf, sizeof buf, "%3d  %-28s optimum %3s  stored %3s  %s", c.number, c.title.c_str(), opt.c_str(),
                  stored.c_str(), c.ok() ? "ok" : "FAULT");
    return buf;
}

std::string stepsJson(const LevelCheck& c) {
    std::ostringstream s;
    std::vector<std::string> lines;
    auto tap = [&](int i) {
        lines.push_back(std::string("{\"type\": \"CharacterMovement\", \"character\": \"") +
                        c.characters[static_cast<std::size_t>(i)] + "\"" + (lines.empty() ? ", \"boat\": \"@Boat\"" : "") +
                        "}");
    };
    // Whoever rides again stays seated; the others step off on the far bank. After the last
    // crossing nobody is tapped: the level is over.
    std::vector<int> aboard;
    for (std::size_t k = 0; k < c.solution.size(); ++k) {
        const auto& riders = c.solution[k].passengers;
        for (int p : aboard)
            if (std::find(riders.begin(), riders.end(), p) == riders.end()) tap(p);
        for (int p : riders)
            if (std::find(aboard.begin(), aboard.end(), p) == aboard.end()) tap(p);
        lines.push_back("{\"type\": \"BoatMovement\", \"boat\": \"@Boat\"}");
        aboard = riders;
    }
    s << "[\n";
    for (std::size_t i = 0; i < lines.size(); ++i) s << "  " << lines[i] << (i + 1 < lines.size() ? ",\n" : "\n");
    s << "]\n";
    return s.str();
}

namespace {

bool parseLevels(const std::vector<std::string>& args, std::vector<int>& out, std::string& err) {
    for (auto& a : args) {
        try {
            std::size_t used = 0;
            int v = std::stoi(a, &used);
            if (used != a.size() || v < 1) throw 0;
            out.push_back(v);
        } catch (...) {
            err = "expected a level number, got \"" + a + "\"";
            return false;
        }
    }
    return true;
}

int runCheck(const std::vector<std::string>& args, AppOptions& opt) {
    bool verbose = false;
    std::vector<std::string> rest;
    for (auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: ferrylogic [--content-dir DIR] check [--verbose] [N...]\n"
                "Proves each level of the level list (or the ones named): its data, that it can be won,\n"
                "the least number of crossings, that its stored solution wins with that many, and its texts.\n");
            return 0;
        }
        if (a == "--verbose" || a == "-v") verbose = true;
        else rest.push_back(a);
    }
    std::vector<int> levels;
    std::string err;
    if (!parseLevels(rest, levels, err)) {
        std::fprintf(stderr, "ferrylogic check: %s\n", err.c_str());
        return 2;
    }
    if (levels.empty()) {
        int n = levelCount(opt, &err);
        if (n == 0) {
            std::fprintf(stderr, "ferrylogic check: %s\n", err.empty() ? "the level list is empty" : err.c_str());
            return 1;
        }
        for (int i = 1; i <= n; ++i) levels.push_back(i);
    }
    int bad = 0;
    for (int n : levels) {
        auto t0 = std::chrono::steady_clock::now();
        LevelCheck c = checkLevel(opt, n);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s\n", summaryLine(c).c_str());
        for (auto& f : c.faults) std::printf("       - %s\n", f.c_str());
        if (verbose) {
            std::printf("       judged %d crossings in %.1f s; reasons:", c.judged, secs);
            for (auto& k : c.reasonKeys) std::printf(" %s", k.c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
        if (!c.ok()) ++bad;
    }
    std::printf("%zu levels checked, %d with faults\n", levels.size(), bad);
    return bad == 0 ? 0 : 1;
}

int runSolve(const std::vector<std::string>& args, AppOptions& opt) {
    std::vector<int> levels;
    std::string err;
    if (args.size() != 1 || !parseLevels(args, levels, err)) {
        std::fprintf(stderr, "ferrylogic: usage: ferrylogic solve N\n");
        return 2;
    }
    CheckSettings s;
    s.playStored = false;
    s.checkTexts = false;
    LevelCheck c = checkLevel(opt, levels[0], s);
    if (!c.optimum) {
        std::fprintf(stderr, "ferrylogic solve: level %d: %s\n", levels[0],
                     c.faults.empty() ? "no solution" : c.faults.front().c_str());
        return 1;
    }
    std::fprintf(stderr, "level %d: %d crossings\n", levels[0], *c.optimum);
    std::printf("%s", stepsJson(c).c_str());
    return 0;
}

}  // namespace

void registerCheckCommands() {
    registerSubcommand({"check", "check [N...]", "prove the levels: data, optimum, stored solution, texts", runCheck});
    registerSubcommand({"solve", "solve N", "print an optimal solution of level N as steps", runSolve});
}

}  // namespace fl
