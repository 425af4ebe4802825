#include "game/rules/gretaernowin2.hpp"

#include <limits>

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

void gretaernowin2::GreaternowinGameover() {
    noofDominant = countnoatshore1(Dominant, true);
    noofmen = countnoatshore1(Weak, true);
    noofDominant2 = countnoatshore1(Dominant, false);
    noofmen2 = countnoatshore1(Weak, false);
    if (noofDominant > noofmen && noofmen >= 1 && !ischarpresent(Saviour, true)) loseOn(true);
    if (noofDominant2 > noofmen2 && noofmen2 >= 1 && !ischarpresent(Saviour, false)) loseOn(false);
}

void gretaernowin2::loseOn(bool side1) {
    for (auto& d : Dominant) {
        if (!d || checkcharatshore1(d.get()) != side1) continue;
        playGameoverAnimation(d.get(), GetMenPosition(d.get(), side1));
        writegameovercondition(side1 ? "Side1" : "Side2");
    }
}

fl::Vec3 gretaernowin2::GetMenPosition(fl::Object* Dom, bool isSide1) {
    if (Weak.empty()) return {};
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
    return result ? result->position() : fl::Vec3{};
}

void gretaernowin2::playGameoverAnimation(fl::Object* Dom, fl::Vec3 targetPosition) {
    setBool(Dom, "Action", false);
    setInteger(Dom, "State", 2);
    setBool(Dom, "isrunning", true);
    fl::Ref<gretaernowin2> self(this);
    fl::Ref<fl::Object> runner(Dom);
    runTo(*Dom, targetPosition, 2.0, [self, runner, targetPosition] {
        if (!self) return;
        moveCloud(self->cloud, targetPosition);
        setTrigger(runner.get(), "Attack");
        setInteger(runner.get(), "State", 5);
        self->invoke("GameOver", 2.0);
    });
}

void gretaernowin2::writegameovercondition(const std::string& side) { writeReason(side); }

void gretaernowin2::GameOver() {
    fl::logLine("Gamelose");
    enterFailedState();
}

FL_REGISTER(gretaernowin2, "", [](auto& t) {
    t.field("Saviour", &gretaernowin2::Saviour);
    t.field("Dominant", &gretaernowin2::Dominant);
    t.field("Weak", &gretaernowin2::Weak);
    t.field("cloud", &gretaernowin2::cloud);
    t.op("GreaternowinGameover", &gretaernowin2::GreaternowinGameover);
    t.op("GameOver", &gretaernowin2::GameOver);
});
