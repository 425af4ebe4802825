#include "game/hints/levelhint.hpp"

#include "engine/core/collider.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/flow/GameManager.hpp"
#include "game/popups/democanvas.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"
#include "game/world/movboat.hpp"

namespace {
bool isBoat(const fl::Object& o) {
    return o.compareTag("boat");
}

// Re-parenting to the same parent would move the object to the end of its siblings; the
// order of a bank's characters (and of the level's objects) stays as it was instead.
void placeUnder(fl::Object& o, fl::Object* parent) {
    if (parent && o.parent() != parent) o.setParent(parent);
}
}  // namespace

void levelhint::start() {
    // The level start, taken before any input can reach the level (characters ignore taps
    // until they have started, and they start in this same frame). They may start after this
    // one, so their sides are read from their banks.
    StoreInitialPositionsbeforehint();
    Minimumnoofmovesrequired();
    hintRunning = false;
    InputController::ONHINT.add(this, &levelhint::ShowNextStep);
    InputController::ONNEXTHINT.add(this, &levelhint::shownextstep);
    InputController::ONPREVIOUSHINT.add(this, &levelhint::Showpreviousstep);
    InputController::ONSTOP.add(this, &levelhint::oncloseclick);
    subscribed = true;
}

// Subscribed once, at start: a hint player disabled and enabled again stays deaf.
void levelhint::unsubscribe() {
    if (!subscribed) return;
    InputController::ONHINT.remove(this, &levelhint::ShowNextStep);
    InputController::ONNEXTHINT.remove(this, &levelhint::shownextstep);
    InputController::ONPREVIOUSHINT.remove(this, &levelhint::Showpreviousstep);
    InputController::ONSTOP.remove(this, &levelhint::oncloseclick);
    subscribed = false;
}

void levelhint::onDisable() {
    unsubscribe();
}

void levelhint::onDestroy() {
    unsubscribe();
    if (demoOpen_) ArrivalJudgement::demonstrationEnds(*this);
}

void levelhint::Minimumnoofmovesrequired() {
    Minumumnoofmovestowingame = 0;
    for (auto& s : steps)
        if (s.type == StepType::BoatMovement) ++Minumumnoofmovestowingame;
}

bool levelhint::sideOf(const fl::Object& entry) const {
    if (isBoat(entry)) {
        auto* b = entry.getComponent<movboat>();
        return b ? b->boatAtShore1 : true;
    }
    auto* c = entry.getComponent<CharacterMovement>();
    return c ? c->charatshor1 : true;
}

void levelhint::setSide(fl::Object& entry, bool atShore1) {
    if (isBoat(entry)) {
        if (auto* b = entry.getComponent<movboat>()) b->boatAtShore1 = atShore1;
    } else if (auto* c = entry.getComponent<CharacterMovement>()) {
        c->charatshor1 = atShore1;
    }
}

void levelhint::StoreInitialPositionsbeforehint() {
    initialCharacterPositionsbeforehint.assign(gamechar.size(), {});
    initialCharacterParents.assign(gamechar.size(), {});
    initalcharpos.assign(gamechar.size(), true);
    for (std::size_t i = 0; i < gamechar.size(); ++i) {
        fl::Object* e = gamechar[i].get();
        if (!e) continue;
        initialCharacterParents[i] = e->parent();
        initialCharacterPositionsbeforehint[i] = e->position();
        auto* c = isBoat(*e) ? nullptr : e->getComponent<CharacterMovement>();
        initalcharpos[i] = c ? c->standsOnBank1() : sideOf(*e);
    }
    levelStartTaken_ = true;
}

std::vector<levelhint::Placement> levelhint::levelStart() const {
    std::vector<Placement> out;
    if (!levelStartTaken_) return out;
    for (std::size_t i = 0; i < initialCharacterParents.size(); ++i)
        out.push_back(Placement{initialCharacterParents[i], initialCharacterPositionsbeforehint[i],
                                initalcharpos[i]});
    return out;
}

void levelhint::ShowNextStep() {
    ArrivalJudgement::demonstrationBegins(*this);
    if (!demoOpen_) {
        StoreCurrentPositions();
    } else {
        // A new hint while one is open starts it over; the player's arrangement from before
        // the first one is what the close must bring back, so that snapshot is kept.
        Killboatmovement();
    }
    ResetCharacterPositionsbeforehint();
    demoOpen_ = true;
    currentStepIndex = -1;
    callLater<&levelhint::ShowNextStep1>(0.2);
}

void levelhint::StoreCurrentPositions() {
    currentCharacterParents.assign(gamechar.size(), {});
    currentCharacterPositions.assign(gamechar.size(), {});
    afterhintcharpos.assign(gamechar.size(), true);
    owedArrivals.clear();
    moves = canvas_->moves;
    for (std::size_t i = 0; i < gamechar.size(); ++i) {
        fl::Object* e = gamechar[i].get();
        if (!e) continue;
        if (auto* b = isBoat(*e) ? e->getComponent<movboat>() : nullptr; b && b->isboatmoving) {
            // The player's own crossing is under way: keep the boat as arrived, and judge the
            // crossing when the player's arrangement is back (not the demonstration's).
            b->stopCrossing();
            e->setPosition(b->boatAtShore1 ? b->dock1() : b->dock2());
            owedArrivals.emplace_back(b);
        }
        currentCharacterParents[i] = e->parent();
        currentCharacterPositions[i] = e->localPosition();
        afterhintcharpos[i] = sideOf(*e);
        logLine("Currentcharachterpositionof" + std::to_string(i) + "is" +
                    fl::toString(currentCharacterPositions[i]));
    }
}

void levelhint::ResetCharacterPositionsbeforehint() {
    for (std::size_t i = 0; i < gamechar.size() && i < initialCharacterParents.size(); ++i) {
        fl::Object* e = gamechar[i].get();
        if (!e) continue;
        canvas_->moves = 0;
        placeUnder(*e, initialCharacterParents[i].get());
        e->setPosition(initialCharacterPositionsbeforehint[i]);
        setSide(*e, initalcharpos[i]);
    }
    settleBoats();
}

void levelhint::ShowNextStep1() {
    gameManager_->SetState(GameStates::DemoState);
    setTapsEnabled(false);
    showProgress();
}

// The card tells how far the solution has gone: its crossings shown up to the current step.
void levelhint::showProgress() {
    auto* card = demo_.get();
    int shown = 0;
    for (int i = 0; i <= currentStepIndex && i < static_cast<int>(steps.size()); ++i)
        if (steps[static_cast<std::size_t>(i)].type == StepType::BoatMovement) ++shown;
    card->showCrossings(shown, Minumumnoofmovestowingame);
}

void levelhint::setTapsEnabled(bool on) {
    for (auto& e : gamechar) {
        if (!e || isBoat(*e)) continue;
        if (auto* col = e->getComponent<fl::BoxCollider2D>()) col->setEnabled(on);
    }
}

movboat* levelhint::firstStepBoat() const {
    return steps.empty() ? nullptr : steps.front().boat.get();
}

void levelhint::shownextstep() {
    logLine("currentstepindex" + std::to_string(currentStepIndex));
    // Without a first step there is nothing to show: the press does not end the demonstration.
    if (steps.empty()) return;
    if (auto* b = firstStepBoat(); b && b->isboatmoving) return;
    const int n = static_cast<int>(steps.size());
    if (currentStepIndex >= -1 && currentStepIndex <= n - 1) {
        logLine(" ShowNextsteps");
        ++currentStepIndex;
        logLine("currentstepindex" + std::to_string(currentStepIndex));
        startRoutine(RunHint());
        showProgress();
    }
}

void levelhint::Showpreviousstep() {
    logLine("currentstepindex" + std::to_string(currentStepIndex));
    if (auto* b = firstStepBoat(); b && b->isboatmoving) return;
    const int n = static_cast<int>(steps.size());
    if (currentStepIndex >= 0 && currentStepIndex <= n - 1) {
        logLine("showprevioussteps");
        // Taps and crossings are toggles: running the step again undoes it.
        startRoutine(RunHint());
        --currentStepIndex;
        logLine("currentstepindex" + std::to_string(currentStepIndex));
        showProgress();
    }
}

fl::Routine levelhint::RunHint() {
    logLine("RunHint functiom is called");
    hintRunning = true;
    // Also when the popup was opened without a demonstration: these steps are not the player's.
    ArrivalJudgement::demonstrationBegins(*this);
    if (currentStepIndex >= 0 && currentStepIndex < static_cast<int>(steps.size())) {
        const int index = currentStepIndex;
        GameStep step = steps[static_cast<std::size_t>(index)];
        logLine("step" + std::to_string(index));
        if (step.type == StepType::BoatMovement) {
            logLine("boat of step" + std::to_string(index) + "is about to move");
            if (step.boat) step.boat->MoveBoat();
        } else {
            logLine("charcater of step" + std::to_string(index) + "is about to move");
            if (step.character)
                step.character->MoveCharacter();
            else
                logLine("step.charachter is null");
        }
        co_await fl::NextFrame{};
    }
    if (currentStepIndex == static_cast<int>(steps.size())) endDemonstration();
}

void levelhint::oncloseclick() {
    endDemonstration();
}

void levelhint::endDemonstration() {
    hintRunning = false;
    cancelCall<&levelhint::ShowNextStep1>();
    gameManager_->Ondisablecanvas("DemoPopup");
    // Popup opened without a demonstration of this hint player: nothing to put back.
    if (demoOpen_) ResetcurrentCharacterPositions();
    demoOpen_ = false;
    setTapsEnabled(true);
    ArrivalJudgement::demonstrationEnds(*this);
}

void levelhint::Killboatmovement() {
    for (auto& e : gamechar) {
        if (!e || !isBoat(*e)) continue;
        if (auto* b = e->getComponent<movboat>()) {
            // The demonstration's crossing must not arrive on the player's arrangement.
            b->stopCrossing();
        }
    }
}

void levelhint::ResetcurrentCharacterPositions() {
    Killboatmovement();
    for (std::size_t i = 0; i < gamechar.size() && i < currentCharacterParents.size(); ++i) {
        fl::Object* e = gamechar[i].get();
        if (!e) continue;
        placeUnder(*e, currentCharacterParents[i].get());
        e->setLocalPosition(currentCharacterPositions[i]);
        logLine("afterresetcurrenttransformpositionis " + fl::toString(e->position()));
        canvas_->moves = moves;
        setSide(*e, afterhintcharpos[i]);
    }
    settleBoats();
    for (auto& b : owedArrivals)
        if (b) b->arriveNextFrame();
    owedArrivals.clear();
}

// After a jump the boat's own bookkeeping must agree with what stands on screen: the load is
// what the seated passengers weigh, and it is moving only if it stands between the docks.
// The row button follows the rowers now seated.
void levelhint::settleBoats() {
    CharacterMovement* anyCharacter = nullptr;
    for (auto& e : gamechar) {
        if (!e) continue;
        if (!isBoat(*e)) {
            if (!anyCharacter) anyCharacter = e->getComponent<CharacterMovement>();
            continue;
        }
        if (auto* b = e->getComponent<movboat>()) {
            b->recomputeLoad();
            fl::Vec3 p = e->position();
            b->isboatmoving =
                !fl::approximatelyEqual(p, b->dock1()) && !fl::approximatelyEqual(p, b->dock2());
        }
    }
    if (anyCharacter) anyCharacter->Disableboatbutton();
}

FL_RECORD(GameStep);

FL_REGISTER_DATA(GameStep) {
    fl::registerEnum<StepType>({"CharacterMovement", "BoatMovement"});
    fl::registerRecord<GameStep>("GameStep", [](auto& b) {
        b.field("type", &GameStep::type);
        b.field("character", &GameStep::character);
        b.field("boat", &GameStep::boat);
    });
}

FL_REGISTER(levelhint, "", [](auto& t) {
    t.needs(&levelhint::canvas_);
    t.needs(&levelhint::gameManager_);
    t.needs(&levelhint::demo_);
    t.field("Minumumnoofmovestowingame", &levelhint::Minumumnoofmovestowingame, fl::Within{0, 10000});
    t.field("gamechar", &levelhint::gamechar);
    t.field("steps", &levelhint::steps, fl::AtMost{10000});
    t.op("ShowNextStep1", &levelhint::ShowNextStep1);
    t.op("shownextstep", &levelhint::shownextstep);
    t.op("Showpreviousstep", &levelhint::Showpreviousstep);
    t.op("oncloseclick", &levelhint::oncloseclick);
    readsNoCharacters(t);  // it plays the stored solution only when asked, and then decides nothing
    checksData(t, [](const levelhint& h, DataFaults& f) {
        if (h.steps.empty()) f.fault("levelhint.steps is empty: no stored solution");
        else if (!h.steps[0].boat) f.fault("levelhint.steps[0].boat is not set (the first step's boat is always set)");
        for (std::size_t i = 0; i < h.steps.size(); ++i) {
            auto& s = h.steps[i];
            if (s.type == StepType::CharacterMovement && !s.character)
                f.fault("levelhint.steps[" + std::to_string(i) + "] taps no character");
            if (s.type == StepType::BoatMovement && !s.boat) f.fault("levelhint.steps[" + std::to_string(i) + "] moves no boat");
        }
        auto listed = [&](const fl::Object* o) {
            for (auto& g : h.gamechar)
                if (g.get() == o) return true;
            return false;
        };
        for (auto* c : f.characters())
            if (!listed(c)) f.fault("levelhint.gamechar lacks " + c->name());
        bool boat = false;
        for (auto& g : h.gamechar) boat = boat || (g && g->getComponent<movboat>());
        if (!boat) f.fault("levelhint.gamechar lacks the Boat");
    });
});
