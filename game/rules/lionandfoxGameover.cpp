#include "game/rules/lionandfoxGameover.hpp"

#include "engine/data/registry.hpp"
#include "game/world/NewBehaviourScript.hpp"

void lionandfoxGameover::Gameovercondition() {
    if (gameOver) return;
    for (auto& p : people)
        if (p && IsAloneWithTraitor(p.get())) {
            gameOver = true;
            return;
        }
}

bool lionandfoxGameover::IsAloneWithTraitor(fl::Object* person) {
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
    // Any other listed person in that place keeps the peace.
    for (auto& x : people)
        if (x && x.get() != first && x.get() != person && together(x.get(), person)) return false;
    playanimation(first, person);
    writegameovercondition(person);
    return true;
}

void lionandfoxGameover::playanimation(fl::Object* people1, fl::Object* people2) {
    hideRowButton();
    setBool(people1, "isjealous", true);
    setBool(people2, "isjealous", true);
    invoke("GameOver", 1.0);
}

void lionandfoxGameover::GameOver() {
    playSound("Failed_State");
    enterFailedState();
}

void lionandfoxGameover::writegameovercondition(fl::Object* Dominantcharachter) {
    writeReason(Dominantcharachter ? Dominantcharachter->name() : std::string());
}

FL_REGISTER(lionandfoxGameover, "", [](auto& t) {
    t.field("people", &lionandfoxGameover::people);
    t.op("Gameovercondition", &lionandfoxGameover::Gameovercondition);
    t.op("GameOver", &lionandfoxGameover::GameOver);
});
