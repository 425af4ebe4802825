#include "game/rules/Greaternowin.hpp"

#include <limits>

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

void Greaternowin::GreaternowinGameover() {
    noofDominant = countnoatshore1(Dominant, true);
    noofmen = countnoatshore1(Weak, true);
    noofDominant2 = countnoatshore1(Dominant, false);
    noofmen2 = countnoatshore1(Weak, false);
    if (noofDominant > noofmen && noofmen >= 1) loseOn(true);
    if (noofDominant2 > noofmen2 && noofmen2 >= 1) loseOn(false);
}

void Greaternowin::loseOn(bool side1) {
    for (auto& d : Dominant) {
        if (!d || checkcharatshore1(d.get()) != side1) continue;
        fl::Object* w = GetMenPosition(d.get(), side1);
        setCollider(w, false);
        playGameoverAnimation(d.get(), w);
        Writegameovercondition(side1 ? "Side1" : "Side2");
    }
}

fl::Object* Greaternowin::GetMenPosition(fl::Object* Dom, bool isSide1) {
    if (Weak.empty()) return nullptr;
    fl::Object* result = Weak[0].get();
    float best = std::numeric_limits<float>::infinity();
    for (auto& w : Weak) {
        if (!w || checkcharatshore1(w.get()) != isSide1) continue;
        float d = fl::Vec3::distance(Dom->position(), w->position());
        if (d < best) {
            best = d;
            result = w.get();
        }
    }
    return result;
}

void Greaternowin::playGameoverAnimation(fl::Object* Dom, fl::Object* targetPosition) {
    hideRowButton();
    setCollider(Dom, false);
    setBool(Dom, "Action", false);
    setInteger(Dom, "State", 2);
    setBool(Dom, "isrunning", true);
    if (!targetPosition) return;
    fl::Ref<Greaternowin> self(this);
    fl::Ref<fl::Object> runner(Dom), target(targetPosition);
    runTo(*Dom, targetPosition->position(), 2.0, [self, runner, target] {
        if (!self) return;
        if (target) moveCloud(self->cloud, target->position());
        setTrigger(runner.get(), "Attack");
        setInteger(runner.get(), "State", 5);
        setCollider(runner.get(), true);
        setCollider(target.get(), true);
        self->invoke("GameOver", 1.0);
    });
}

void Greaternowin::Writegameovercondition(const std::string& side) { writeReason(side); }

void Greaternowin::GameOver() {
    fl::logLine("Gamelose");
    playSound("Failed_State");
    enterFailedState();
}

FL_REGISTER(Greaternowin, "", [](auto& t) {
    t.field("Dominant", &Greaternowin::Dominant);
    t.field("Weak", &Greaternowin::Weak);
    t.field("cloud", &Greaternowin::cloud);
    t.op("GreaternowinGameover", &Greaternowin::GreaternowinGameover);
    t.op("GameOver", &Greaternowin::GameOver);
});
