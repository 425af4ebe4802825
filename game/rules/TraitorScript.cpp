#include "game/rules/TraitorScript.hpp"

#include "engine/data/registry.hpp"

void TraitorScript::CheckGameOver() {
    if (gameOver) return;
    for (auto& p : people) {
        if (!p || !IsAloneWithTraitor(p.get())) continue;
        condemn();
        playcharachtermovement(p.get());
        gameOver = true;
        return;
    }
}

bool TraitorScript::IsAloneWithTraitor(fl::Object* person) {
    bool s = IsOnLeftSide(person);
    fl::Object* first = firstOnSide(traitors, s);
    if (!first) return false;
    // Only the first traitor on the bank decides; a witness is any other listed person there.
    for (auto& x : people)
        if (x && x.get() != person && x.get() != first && IsOnLeftSide(x.get()) == s) return false;
    writegameovercondition(first, person);
    return true;
}

void TraitorScript::playcharachtermovement(fl::Object* person) {
    hideRowButton();
    bool s = IsOnLeftSide(person);
    fl::Ref<fl::Object> victim(person);
    for (fl::Object* t : allOnSide(traitors, s)) {
        fl::Ref<fl::Object> runner(t);
        setCollider(t, false);
        setCollider(person, false);
        setBool(t, "isrunning", true);
        runToVictim(*t, *person, 2.0, Cloud, [this, runner, victim] {
            invoke("GameOver", 2.0);
            setCollider(runner.get(), true);
            setCollider(victim.get(), true);
        });
    }
}

void TraitorScript::GameOver() {
    playSound("Failed_State");
    enterFailedState();
}

// The traitor's sentence, which may name the one left alone with it.
void TraitorScript::writegameovercondition(fl::Object* Dominantcharachter, fl::Object* victim) {
    ReasonText reason{
        reasonKey(Dominantcharachter ? Dominantcharachter->name() : std::string()), {}, {}};
    if (Dominantcharachter) reason.characters.emplace_back("threat", Dominantcharachter->name());
    if (victim) reason.characters.emplace_back("victim", victim->name());
    writeReason(reason);
}

FL_REGISTER(TraitorScript, "", [](auto& t) {
    t.field("traitors", &TraitorScript::traitors);
    t.field("people", &TraitorScript::people);
    t.field("Cloud", &TraitorScript::Cloud);
    t.op("CheckGameOver", &TraitorScript::CheckGameOver);
    t.op("GameOver", &TraitorScript::GameOver);
    t.readsCharacters([](const TraitorScript& r, fl::CharacterFacts& f) {
        f.members("traitors", r.traitors);
        f.members("people", r.people);
    });
    t.checksData([](const TraitorScript& r, fl::DataFaults& f) {
        RuleFrame::checkList(f, "TraitorScript.traitors", r.traitors);
        RuleFrame::checkList(f, "TraitorScript.people", r.people);
    });
});
