#include "game/rules/dogaandpigsGameover.hpp"

#include "engine/data/registry.hpp"
#include "game/world/NewBehaviourScript.hpp"

void dogaandpigsGameover::Gameovercondition() {
    if (gameOver) return;
    for (auto& p : people)
        if (p && IsAloneWithTraitor(p.get())) {
            gameOver = true;
            return;
        }
}

bool dogaandpigsGameover::IsAloneWithTraitor(fl::Object* person) {
    auto* nb = protectedOne(person);
    if (!nb || nb->Notcompatible.empty()) return false;
    traitors = nb->Notcompatible[0].NC;
    fl::Object* first = nullptr;
    for (auto& d : traitors)
        if (d && d.get() != person && together(d.get(), person)) {
            first = d.get();
            break;
        }
    if (!first) return false;
    // Another member of the same group in that place holds the first one back.
    for (auto& d : traitors)
        if (d && d.get() != first && d.get() != person && together(d.get(), person)) return false;
    playanimation(first, person);
    writegameovercondition(person);
    return true;
}

void dogaandpigsGameover::playanimation(fl::Object* people1, fl::Object* people2) {
    setBool(people1, "Action", false);
    setInteger(people1, "State", 2);
    setBool(people2, "Action", false);
    setInteger(people2, "State", 2);
    fl::Ref<dogaandpigsGameover> self(this);
    fl::Ref<fl::Object> victim(people2);
    runTo(*people1, people2->position(), 1.0, [self, victim] {
        if (!self) return;
        if (victim) moveCloud(self->cloud, victim->position());
        self->GameOver();
    });
}

void dogaandpigsGameover::GameOver() { enterFailedState(); }

void dogaandpigsGameover::writegameovercondition(fl::Object* Dominantcharachter) {
    writeReason(Dominantcharachter ? Dominantcharachter->name() : std::string());
}

FL_REGISTER(dogaandpigsGameover, "", [](auto& t) {
    t.field("people", &dogaandpigsGameover::people);
    t.field("cloud", &dogaandpigsGameover::cloud);
    t.op("Gameovercondition", &dogaandpigsGameover::Gameovercondition);
    t.op("GameOver", &dogaandpigsGameover::GameOver);
});
