/*
 * Sends the traitors on the victim's bank running at a person whom the judgement finds lost.
 * CheckGameOver shows the reason and condemns the crossing at once, then starts the runs. Each
 * arrival schedules GameOver, which enters the failed state.
 */
#include "game/rules/TraitorScript.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"

void TraitorScript::CheckGameOver() {
    // Once a loss is latched, later arrivals are ignored, so the scene is not started a second
    // time.
    if (gameOver) return;
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    const crossing::Reason& why = r.reason[0];
    showReason(why);
    condemn();
    if (fl::Object* person = characterOf(why.who)) playcharachtermovement(person);
    gameOver = true;
}

void TraitorScript::playcharachtermovement(fl::Object* person) {
    hideRowButton();
    bool s = IsOnLeftSide(person);
    fl::Ref<fl::Object> victim(person);
    // Every traitor on that bank runs, not just the first: with A and C on bank 1 and B on bank 2,
    // a victim on bank 1 is met by A and C.
    for (fl::Object* t : allOnSide(traitors, s)) {
        fl::Ref<fl::Object> runner(t);
        setCollider(t, false);
        setCollider(person, false);
        setBool(t, "isrunning", true);
        runToVictim(*t, *person, 2.0, Cloud, [this, runner, victim] {
            // The delay counts from the arrival, so the failed state comes after the 2.0 run plus
            // another 2.0.
            callLater<&TraitorScript::GameOver>(2.0);
            setCollider(runner.get(), true);
            setCollider(victim.get(), true);
        });
    }
}

void TraitorScript::GameOver() {
    playSound("Failed_State");
    enterFailedState();
}

void TraitorScript::writegameovercondition(fl::Object* Dominantcharachter) { writeReason(Dominantcharachter); }

FL_REGISTER(TraitorScript, "", [](auto& t) {
    t.field("traitors", &TraitorScript::traitors);
    t.field("people", &TraitorScript::people);
    t.field("Cloud", &TraitorScript::Cloud);
    t.op("CheckGameOver", &TraitorScript::CheckGameOver);
    t.op("GameOver", &TraitorScript::GameOver);
    readsCharacters(t, [](const TraitorScript& r, CharacterFacts& f) {
        f.members("traitors", r.traitors);
        f.members("people", r.people);
    });
    checksData(t, [](const TraitorScript& r, DataFaults& f) {
        RuleFrame::checkList(f, "TraitorScript.traitors", r.traitors);
        RuleFrame::checkList(f, "TraitorScript.people", r.people);
    });
});
