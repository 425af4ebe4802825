/*
 * Keeps a stack of scene snapshots and turns a nudge into characters changing seats. The boat's
 * setting-off event pushes one snapshot per crossing, demonstrations excepted. Undo, while
 * playing, and TakeBack, after a loss, both write the top snapshot back into the scene through
 * restore and then pop it. The nudge keeps nothing: it reads the scene as a puzzle value, searches
 * for a shortest win and moves the characters who differ from that crew. Snapshots belong to one
 * loaded level object, so the stack is cleared of other levels before it is used.
 */
#include "game/crossing/CrossingHistory.hpp"

#include "engine/core/collider.hpp"
#include "engine/core/tree.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/animator.hpp"
#include "game/crossing/Counted.hpp"
#include "game/crossing/SceneLevel.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/flow/win.hpp"
#include "game/rules/RuleFrame.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"

// One instance per world: a later one waking in the same world takes the place of the earlier.
void CrossingHistory::awake() {
    instance(world()) = this;
}

// The flag pairs each add with one remove, so enabling twice in a row registers the handlers once.
void CrossingHistory::onEnable() {
    if (subscribed_) return;
    movboat::OnSettingOff.add(this, &CrossingHistory::settingOff);
    InputController::ONNUDGE.add(this, &CrossingHistory::nudged);
    subscribed_ = true;
}

void CrossingHistory::onDisable() {
    if (!subscribed_) return;
    movboat::OnSettingOff.remove(this, &CrossingHistory::settingOff);
    InputController::ONNUDGE.remove(this, &CrossingHistory::nudged);
    subscribed_ = false;
}

namespace {
// Climbs from `o` to the top of the tree; the root counts as within itself, and a null `o` gives
// false.
bool within(const fl::Object& root, const fl::Object* o) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
template <class T>
std::vector<T*> allBelow(fl::Object& root) {
    // Collected before anything is called on them, so callers act on the components once the walk
    // is over.
    std::vector<T*> out;
    fl::walkTree(root, [&](fl::Object& o) {
        for (auto* c : o.getComponents<T>()) out.push_back(c);
    });
    return out;
}
}  // namespace

// Playing: the in-level screen, or the rules popup shown over it (closed, it leaves that state).
static bool playing(fl::World& w) {
    const GameStates s = GameManager::GetState(w);
    return s == GameStates::playstate || s == GameStates::RuleState;
}

fl::Object* CrossingHistory::currentLevel() {
    return levels_->thisLevel.get();
}

// Only the attempt on screen can be taken back: a level loaded again starts a new history.
void CrossingHistory::forgetOtherLevels() {
    fl::Object* level = currentLevel();
    // With no level loaded `level` is null and every snapshot goes. The comparison is by object,
    // not by level name.
    std::erase_if(history_, [&](const Snapshot& s) { return !s.level || s.level.get() != level; });
}

std::size_t CrossingHistory::depth() {
    forgetOtherLevels();
    return history_.size();
}

// The pointer reaches into the stack: it is good only until the next push, pop or change of level.
const crossing::CrossingState* CrossingHistory::lastKept() {
    forgetOtherLevels();
    return history_.empty() ? nullptr : &history_.back().value;
}

void CrossingHistory::settingOff(movboat& boat) {
    // A demonstration's crossings are the hint's, put back when it closes.
    if (ArrivalJudgement::demonstrating(world())) return;
    fl::Object* level = currentLevel();
    // A boat outside the level on screen leaves no snapshot.
    if (!level || !within(*level, &boat.object())) return;
    forgetOtherLevels();
    Snapshot s;
    s.level = fl::Ref<fl::Object>(level);
    s.value = crossing::readLevel(*level, levels_->levelName).stateNow();
    // The local position and angles mean nothing without the parent, so the parent is kept beside
    // them for each object of the level.
    fl::walkTree(*level, [&](fl::Object& o) {
        s.places.push_back(Placement{fl::Ref<fl::Object>(&o), fl::Ref<fl::Object>(o.parent()),
                                     o.localPosition(), o.localEulerAngles(), o.activeSelf()});
        if (auto* cm = o.getComponent<CharacterMovement>()) {
            Character c;
            c.mover = fl::Ref<CharacterMovement>(cm);
            c.side = cm->charatshor1;
            if (auto* box = o.getComponent<fl::BoxCollider2D>()) c.tappable = box->enabled();
            // The mover's own animator comes first, then one on the same object. restore looks in
            // the same order, so the values return to the animator they came from.
            if (auto* a = cm->animator ? cm->animator.get() : o.getComponent<fl::Animator>()) {
                c.bools = a->bools;
                c.ints = a->ints;
                c.animState = a->state;
            }
            s.characters.push_back(std::move(c));
        }
        for (auto* t : o.getComponents<Timetakenwincondition>())
            s.times.emplace_back(fl::Ref<Timetakenwincondition>(t), t->timetaken);
    });
    s.boat = fl::Ref<movboat>(&boat);
    s.boatSide = boat.boatAtShore1;
    history_.push_back(std::move(s));
}

void CrossingHistory::restore(const Snapshot& s) {
    for (auto& p : s.places) {
        if (!p.object) continue;
        // The parent goes first, because the position and angles set next are relative to it.
        // Objects that no longer exist are skipped.
        if (p.object->parent() != p.parent.get()) p.object->setParent(p.parent.get(), false);
        p.object->setLocalPosition(p.local);
        p.object->setLocalEulerAngles(p.euler);
        if (p.object->activeSelf() != p.active) p.object->setActive(p.active);
    }
    for (auto& c : s.characters) {
        if (!c.mover) continue;
        c.mover->charatshor1 = c.side;
        if (auto* box = c.mover->getComponent<fl::BoxCollider2D>()) box->setEnabled(c.tappable);
        if (auto* a = c.mover->animator ? c.mover->animator.get()
                                        : c.mover->getComponent<fl::Animator>()) {
            a->bools = c.bools;
            a->ints = c.ints;
            // Triggers are not in the snapshot; one raised since then would still be pending in
            // the restored state.
            a->triggers.clear();
            a->state = c.animState;
        }
    }
    for (auto& [t, time] : s.times)
        if (t) t->timetaken = time;
    if (movboat* b = s.boat.get()) {
        // The boat comes after the placements and characters, so its load and seats are worked out
        // from the restored scene. The crossing under way is stopped before the side is put back.
        b->stopCrossing();
        b->boatAtShore1 = s.boatSide;
        b->isboatmoving = false;
        b->recomputeLoad();
        b->update();  // the seats as they are taken now
    }
    // The row button follows the rowers seated again.
    for (auto& c : s.characters)
        if (c.mover) {
            // One call, through the first mover still alive, is enough here.
            c.mover->Disableboatbutton();
            break;
        }
}

void CrossingHistory::Undo() {
    fl::Object* level = currentLevel();
    if (!level || depth() == 0 || !playing(world())) return;
    if (!ArrivalJudgement::deciding(world())) return;
    const Snapshot& s = history_.back();
    if (s.boat && s.boat->isboatmoving) return;  // while it rows, the crossing is not over
    // A won arrival is over, whatever its popup waits for.
    for (auto* w : allBelow<win>(*level))
        if (w->gameWonLastCheck()) return;
    logLine("Undo");
    restore(s);
    // `s` refers to the top entry, so it is popped only when restore has finished with it.
    history_.pop_back();
}

void CrossingHistory::TakeBack() {
    fl::Object* level = currentLevel();
    // Needs the failed state, where Undo needs a playing one, so the two never accept the same
    // moment.
    if (!level || depth() == 0 || GameManager::GetState(world()) != GameStates::FailedState) return;
    if (ArrivalJudgement::demonstrating(world())) return;
    logLine("Take back");
    // The failure scene stops where it is; its latches open again.
    for (auto* r : allBelow<RuleFrame>(*level)) r->calmDown();
    ArrivalJudgement::takeBack(world());
    restore(history_.back());
    history_.pop_back();
    gameManager_->Ondisablecanvas("LosePopup");
    // Play resumes last, when rules, judgement and scene are already back; from here Undo and the
    // nudge are accepted again.
    gameManager_->SetState(GameStates::playstate);
}

void CrossingHistory::Nudge() {
    InputController::askNudge(world());
}

void CrossingHistory::nudged() {
    fl::Object* level = currentLevel();
    if (!level || !playing(world()) || !ArrivalJudgement::deciding(world())) return;
    const crossing::SceneLevel scene = crossing::readLevel(*level, levels_->levelName);
    movboat* boat = scene.boat.get();
    // The search knows only the puzzle value, so a scene with entries in `unjudged` gets no nudge.
    if (!boat || boat->isboatmoving || !scene.unjudged.empty()) return;
    const crossing::CrossingState now = scene.stateNow();
    const crossing::NextCrossing next = crossing::nextCrossing(scene.puzzle, now);
    if (!next.found) {
        // Nothing from here wins (at all, or within the budget): say so, and leave Undo to the
        // player.
        logLine("Nudge: this position cannot be won");
        // The key depends on whether a snapshot is left, since with none Undo would do nothing.
        movboat::OnRefused.in(world()).raise(depth() ? "ui/nudge_lost_undo" : "ui/nudge_lost",
                                             boat->load(), boat->object().position());
        return;
    }
    logLine("Nudge: " + crossing::counted(next.crossings, "crossing", "crossings") + " to win");
    // Anyone else aboard hops out first, then the crew hops in; the player still rows.
    for (int i = 0; i < scene.puzzle.size(); ++i)
        if ((now.aboard & crossing::bit(i)) && !(next.crew & crossing::bit(i)))
            if (auto* cm = scene.character(i)->getComponent<CharacterMovement>())
                cm->MoveCharacter();
    boat->update();  // the seats they left are free at once
    // `now` still describes the seats before anyone moved, so whoever is in both sets stays put.
    // With characters 0 and 1 aboard (binary 011) and a next crew of 1 and 2 (110), the first loop
    // moves 0, this one moves 2, and 1 is not touched.
    for (int i = 0; i < scene.puzzle.size(); ++i)
        if ((next.crew & crossing::bit(i)) && !(now.aboard & crossing::bit(i)))
            if (auto* cm = scene.character(i)->getComponent<CharacterMovement>())
                cm->MoveCharacter();
}

FL_REGISTER(CrossingHistory, "", [](auto& t) {
    t.needs(&CrossingHistory::levels_);
    t.needs(&CrossingHistory::gameManager_);
    t.op("Undo", &CrossingHistory::Undo);
    t.op("TakeBack", &CrossingHistory::TakeBack);
    t.op("Nudge", &CrossingHistory::Nudge);
});
