#include "game/world/movboat.hpp"

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/crossing/Crossing.hpp"
#include "game/audio/SoundManager.hpp"
#include "engine/audio/audio_source.hpp"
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

void movboat::seatsNow(std::vector<bool>& status, int& counted) const {
    const int n = static_cast<int>(gameObjectsList.size());
    std::vector<fl::Vec3>& at = at_;
    at.clear();
    for (auto& c : gameObjectsList) at.push_back(c ? c->position() : fl::Vec3{});
    for (std::size_t s = 0; s < SeatsTransform.size() && s < status.size(); ++s) {
        fl::Object* seat = SeatsTransform[s].get();
        if (!seat) continue;
        const fl::Vec3 seatAt = seat->position();
        counted = 0;
        for (std::size_t i = 0; i < gameObjectsList.size(); ++i) {
            if (gameObjectsList[i] && fl::approximatelyEqual(at[i], seatAt)) {
                status[s] = true;
            } else {
                ++counted;
                if (counted == n) status[s] = false;
            }
        }
    }
}

void movboat::refreshSeats() { seatsNow(seatsstatus, count); }

bool movboat::movingNow() const {
    fl::Vec3 p = object().position();
    return !fl::approximatelyEqual(p, currentposition) && !fl::approximatelyEqual(p, finalposition);
}

void movboat::update() {
    refreshSeats();
    isboatmoving = movingNow();
}

bool movboat::resting() const {
    if (movingNow() != isboatmoving) return false;
    restingStatus_ = seatsstatus;
    int counted = count;
    seatsNow(restingStatus_, counted);
    return restingStatus_ == seatsstatus && counted == count;
}

void movboat::takeSeat(std::size_t index) {
    if (index < seatsstatus.size()) seatsstatus[index] = true;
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
    for (auto* c : object().children())
        if (auto* cm = c->getComponent<CharacterMovement>()) weight += cm->weight;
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
    auto* lm = levelmanager1::instance(world()).get();
    const bool limited = lm && lm->thisLevel && lm->thisLevel->compareTag("weightlevel");
    if (crossing::loadRefusal(limited, weight) == crossing::Refusal::Load) {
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
    if (SoundManager::Instance(world())) SoundManager::Instance(world())->playsfxsounds("Water_Sound");
    fl::Vec3 target = boatAtShore1 ? finalposition : currentposition;
    // The motion is the crossing's only clock: its end is the arrival. The rules judge it in
    // the next frame's delayed-call phase, when every per-frame component has seen the boat
    // at the dock once.
    Boatmoving = world().tweens().moveTo(object(), target, kCrossingSeconds).onComplete([this] {
        if (SoundManager::Instance(world()) && SoundManager::Instance(world())->sfxSource) SoundManager::Instance(world())->sfxSource->stop();
        arriveNextFrame();
    });
    bool fromShore1 = boatAtShore1;
    ArrivalJudgement::crossingStarted(*this);
    boatAtShore1 = !boatAtShore1;
    if (GameCanvas::instance(world())) GameCanvas::instance(world())->moves += 1;
    else if (fromShore1) logLine(" GameCanvas.instance.setmove is null ");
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
    t.op("MoveBoat", &movboat::MoveBoat);
    t.op("weightproblemCondition", &movboat::weightproblemCondition);
    t.op("onboatmove", &movboat::onboatmove);
    t.restsWhen(&movboat::resting);
    readsNoCharacters(t);
});
