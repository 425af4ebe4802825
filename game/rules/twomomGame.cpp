#include "game/rules/twomomGame.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/world/NewBehaviourScript.hpp"

void twomomGame::Gameovercondition() {
    auto* p = firstUnprotected(charachters);
    if (!p) return;
    condemn();
    fl::Object* own = p->saviour.empty() ? nullptr : p->saviour[0].get();
    playanimation(p->Notcompatible[0].NC, checkcharatshore1(&p->object()), &p->object(), own);
    writegameovercondition(own, &p->object(),
                           firstOnSide(p->Notcompatible[0].NC, checkcharatshore1(&p->object())));
}

void twomomGame::playanimation(const CharacterList& character, bool atshore1, fl::Object* Chaar,
                               fl::Object* Saviour) {
    hideRowButton();
    fl::Object* t = firstOnSide(character, atshore1);
    if (!t) return;
    setBool(Chaar, "isrunning", true);
    setBool(t, "isrunning", true);
    setBool(Saviour, "isjealous", true);
    playotherwomenanim(t);
    setmovepos(t, Chaar);
    fl::Ref<twomomGame> self(this);
    runTo(*t, movepos, 2.0, [self] {
        if (self) self->invoke("GameOver", 0.5);
    });
    runTo(*Chaar, movepos, 2.0, [] {});
    logLine("Gameover");
    logLine(t->name() + " cannot left with  " + Chaar->name());
}

void twomomGame::playotherwomenanim(fl::Object* threat) {
    for (auto& x : charachters) {
        auto* nb = protectedOne(x.get());
        if (nb && !nb->saviour.empty() && nb->saviour[0].get() == threat) setBool(x.get(), "isjealous", true);
    }
}

void twomomGame::setmovepos(fl::Object* charachter, fl::Object* Chaar) {
    if (checkcharatshore1(charachter)) {
        // They run off to the left: turn them round to face that way.
        charachter->setEulerAngles({0, 180, 0});
        Chaar->setEulerAngles({0, 180, 0});
        movepos = {-3, 0, 0};
    } else {
        movepos = {3, 0, 0};
    }
}

void twomomGame::GameOver() {
    logLine("GameOver");
    playSound("Failed_State");
    enterFailedState();
}

// Numbered by the mother's place in `Men`; the sentence may name the child, its mother and
// the other mother.
void twomomGame::writegameovercondition(fl::Object* Saviour, fl::Object* victim,
                                        fl::Object* threat) {
    for (std::size_t i = 0; i < Men.size(); ++i) {
        if (!Saviour || Men[i].get() != Saviour) continue;
        ReasonText reason{reasonKey(std::to_string(i)), {{"guard", Saviour->name()}}, {}};
        if (victim) reason.characters.emplace_back("victim", victim->name());
        if (threat) reason.characters.emplace_back("threat", threat->name());
        writeReason(reason);
    }
}

FL_REGISTER(twomomGame, "", [](auto& t) {
    t.field("Men", &twomomGame::Men);
    t.field("charachters", &twomomGame::charachters);
    t.op("Gameovercondition", &twomomGame::Gameovercondition);
    t.op("GameOver", &twomomGame::GameOver);
    t.readsCharacters([](const twomomGame& r, fl::CharacterFacts& f) {
        f.sequence("Men", r.Men);  // a reason names the mother by her place in the list
        f.members("charachters", r.charachters);
    });
    t.checksData([](const twomomGame& r, fl::DataFaults& f) {
        RuleFrame::checkProtected(f, "twomomGame.charachters", r.charachters, true, false);
        RuleFrame::checkList(f, "twomomGame.Men", r.Men);
    });
});
