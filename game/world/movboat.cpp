#include "game/world/movboat.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Crossing.hpp"
#include "game/crossing/SceneLevel.hpp"
#include "engine/tween/tween_system.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/world/ArrivalJudgement.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/InputController.hpp"

void movboat::start() {
    currentposition = object().position();
    finalposition = shor2 ? shor2->position() : currentposition;
    seatsstatus.assign(SeatsTransform.size(), false);
    seated_.assign(SeatsTransform.size(), {});
    boatAtShore1 = true;
    isboatmoving = false;
    weight = 0;
    gameObjectsList.clear();
    for (auto* shore : {shor1.get(), shor2.get()})
        if (shore)
            for (auto* c : shore->children()) gameObjectsList.emplace_back(c);
    InputController::ONRUN.add(this, &movboat::weightproblemCondition);
    subscribed = true;
}

void movboat::onDisable() {
    if (subscribed) InputController::ONRUN.remove(this, &movboat::weightproblemCondition);
    subscribed = false;
}

void movboat::onDestroy() { onDisable(); }

void movboat::onTap() {
    if (!started()) return;  // its docks are not known yet
    // A tap on the boat asks for a crossing just like the row button, load check included:
    // the load limit is the level's rule and must not be bypassed.
    weightproblemCondition();
}

bool movboat::movingNow() const {
    fl::Vec3 p = object().position();
    return !fl::approximatelyEqual(p, currentposition) && !fl::approximatelyEqual(p, finalposition);
}

void movboat::update() {
    for (std::size_t i = 0; i < seatsstatus.size(); ++i) seatsstatus[i] = seatedOn(i) != nullptr;
    isboatmoving = movingNow();
}

bool movboat::resting() const {
    if (movingNow() != isboatmoving) return false;
    for (std::size_t i = 0; i < seatsstatus.size(); ++i)
        if (seatsstatus[i] != (seatedOn(i) != nullptr)) return false;
    return true;
}

void movboat::takeSeat(std::size_t index, fl::Object& who) {
    if (index >= seated_.size()) return;
    seated_[index] = fl::Ref<fl::Object>(&who);
    seatsstatus[index] = true;
}

void movboat::leaveSeat(const fl::Object& who) {
    for (auto& s : seated_)
        if (s.get() == &who) s.reset();
}

// A passenger put elsewhere by a failure scene or a rewind has left its seat too.
fl::Object* movboat::seatedOn(std::size_t index) const {
    if (index >= seated_.size()) return nullptr;
    fl::Object* who = seated_[index].get();
    return who && who->parent() == &object() ? who : nullptr;
}

void movboat::rowersChanged(bool rowerAboard, int passengers) {
    if (rowerAboard) {
        OnRowerAboard.in(world()).raise();
        return;
    }
    // Not for the demonstration's own taps, nor once the attempt is lost.
    if (passengers == 0 || isboatmoving || !ArrivalJudgement::deciding(world())) return;
    OnRefused.in(world()).raise("ui/refuse_norower", weight, object().position());
}

void movboat::addweight(int charweight) { weight += charweight; }

void movboat::recomputeLoad() {
    weight = 0;
    seated_.assign(SeatsTransform.size(), {});
    for (auto* c : object().children()) {
        auto* cm = c->getComponent<CharacterMovement>();
        if (!cm) continue;
        weight += cm->weight;
        // A rewind puts each passenger back exactly on the seat it had.
        for (std::size_t i = 0; i < SeatsTransform.size(); ++i)
            if (SeatsTransform[i] && !seated_[i] &&
                fl::approximatelyEqual(c->position(), SeatsTransform[i]->position())) {
                seated_[i] = fl::Ref<fl::Object>(c);
                break;
            }
    }
}

bool movboat::movcondition() {
    logLine("MoveCondition()");
    for (auto* c : object().children()) {
        if (c->compareTag("rower")) return true;
        logLine("Only boat Men can row the boat");
    }
    return false;
}

void movboat::weightproblemCondition() {
    // The level's load limit, judged by the rule's own judgement with what the seated weigh.
    const auto limit =
        levels_->thisLevel ? crossing::loadLimitOf(*levels_->thisLevel) : std::nullopt;
    if (limit && crossing::judgeLoad(*limit, weight) == crossing::Refusal::Load) {
        logLine("weight is more than 100");
        OnRefused.in(world()).raise(weight < 1 ? "ui/refuse_norower" : "ui/refuse_heavy", weight, object().position());
        return;
    }
    MoveBoat();
}

void movboat::MoveBoat() {
    logLine("MoveBoat");
    bool rower = movcondition();
    if (!rower && !isboatmoving) OnRefused.in(world()).raise("ui/refuse_norower", weight, object().position());
    if (!rower || isboatmoving) return;
    OnSettingOff.in(world()).raise(*this);
    sound_->playsfxsounds("Water_Sound");
    fl::Vec3 target = boatAtShore1 ? finalposition : currentposition;
    // The motion is the crossing's only clock: its end is the arrival. The rules judge it in
    // the next frame's delayed-call phase, when every per-frame component has seen the boat
    // at the dock once.
    Boatmoving = world().tweens().moveTo(object(), target, kCrossingSeconds).onComplete([this] {
        if (sound_->sfxSource) sound_->sfxSource->stop();
        arriveNextFrame();
    });
    ArrivalJudgement::crossingStarted(*this);
    boatAtShore1 = !boatAtShore1;
    canvas_->moves += 1;
    for (auto* c : object().children()) {
        if (c->compareTag("Bpos")) continue;
        if (auto* cm = c->getComponent<CharacterMovement>()) cm->charatshor1 = boatAtShore1;
    }
    // The boat has left the dock: it is moving from now on, not only from the next frame.
    isboatmoving = true;
}

void movboat::onboatmove() { ArrivalJudgement::judgeArrival(*this); }

void movboat::arriveNextFrame() { callLater<&movboat::onboatmove>(0); }

void movboat::stopCrossing() {
    Boatmoving.kill();
    cancelCall<&movboat::onboatmove>();
}

bool movboat::arrivalDue() const { return callPending<&movboat::onboatmove>(); }

FL_REGISTER(movboat, "", [](auto& t) {
    t.field("shor1", &movboat::shor1);
    t.field("shor2", &movboat::shor2);
    t.field("SeatsTransform", &movboat::SeatsTransform);
    t.needs(&movboat::levels_);
    t.needs(&movboat::sound_);
    t.needs(&movboat::canvas_);
    t.op("MoveBoat", &movboat::MoveBoat);
    t.op("weightproblemCondition", &movboat::weightproblemCondition);
    t.op("onboatmove", &movboat::onboatmove);
    t.restsWhen(&movboat::resting);
    readsNoCharacters(t);
});
