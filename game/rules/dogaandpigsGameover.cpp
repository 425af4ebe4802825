/*
 * Finds a person who shares a place with a single member of its incompatible group and plays the
 * attack. IsAloneWithTraitor does more than its name tells: on a hit it condemns the arrival,
 * starts the run and writes the reason. Gameovercondition then sets gameOver, so it reacts once.
 */
#include "game/rules/dogaandpigsGameover.hpp"

#include "engine/data/registry.hpp"

void dogaandpigsGameover::Gameovercondition() {
    if (gameOver) return;
    for (auto& p : people)
        if (p && IsAloneWithTraitor(p.get())) {
            gameOver = true;
            return;
        }
}

bool dogaandpigsGameover::IsAloneWithTraitor(fl::Object* person) {
    // The field is refilled for the person being tested, so it holds the group of the last one
    // looked at.
    traitors = incompatibleGroup(person);
    // Another member of the same group in that place holds the first one back.
    fl::Object* first = aloneInPlaceWith(person, traitors, traitors);
    if (!first) return false;
    condemn();
    playanimation(first, person);
    // The reason carries the victim's name, not the attacker's.
    writegameovercondition(person);
    return true;
}

void dogaandpigsGameover::playanimation(fl::Object* people1, fl::Object* people2) {
    setRunStart(people1);
    setRunStart(people2);
    // Both get the run parameters, but just the first is moved. GameOver follows on arrival, after
    // 1 second, with no further pause.
    runToVictim(*people1, *people2, 1.0, cloud, [this] { GameOver(); });
}

void dogaandpigsGameover::GameOver() { enterFailedState(); }

void dogaandpigsGameover::writegameovercondition(fl::Object* Dominantcharachter) { writeReason(Dominantcharachter); }

FL_REGISTER(dogaandpigsGameover, "", [](auto& t) {
    t.field("people", &dogaandpigsGameover::people);
    t.field("cloud", &dogaandpigsGameover::cloud);
    t.op("Gameovercondition", &dogaandpigsGameover::Gameovercondition);
    t.op("GameOver", &dogaandpigsGameover::GameOver);
    t.readsCharacters([](const dogaandpigsGameover& r, fl::CharacterFacts& f) { f.members("people", r.people); });
    t.checksData([](const dogaandpigsGameover& r, fl::DataFaults& f) {
        RuleFrame::checkProtected(f, "dogaandpigsGameover.people", r.people, false, false);
    });
});
