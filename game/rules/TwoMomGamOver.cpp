#include "game/rules/TwoMomGamOver.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/world/NewBehaviourScript.hpp"

void TwoMomGamOver::Gameovercondition() {
    for (auto& v : charcater) {
        auto* nb = protectedOne(v.get());
        if (!nb) continue;
        bool s = checkcharatshore1(v.get());
        for (std::size_t i = 0; i < nb->saviour.size(); ++i) {
            fl::Object* guard = nb->saviour[i].get();
            if (guard && checkcharatshore1(guard) == s) continue;
            if (i >= nb->Notcompatible.size()) continue;
            fl::Object* t = firstOnSide(nb->Notcompatible[i].NC, s);
            if (!t) continue;
            condemn();
            playcharachteranimation(t, v.get(), guard);
            // The designer's fixed sentence goes to the debug log; the player reads who was left
            // with whom and who should have been there, in their language.
            std::string connector = s ? " is not comaptible                    with "
                                      : "is not comaptible                    with";
            logLine(v->name() + connector + t->name());
            writeReason(guard ? ReasonText{"ui/reason_left_without",
                                           {{"victim", v->name()},
                                            {"threat", t->name()},
                                            {"guard", guard->name()}},
                                           {}}
                              : ReasonText{"ui/reason_left_with",
                                           {{"victim", v->name()}, {"threat", t->name()}},
                                           {}});
            return;
        }
    }
}

void TwoMomGamOver::playcharachteranimation(fl::Object* Threat, fl::Object* Victim, fl::Object* Saviour) {
    hideRowButton();
    setBool(Threat, "isrunning", true);
    setBool(Saviour, "isjealous", true);
    runToVictim(*Threat, *Victim, 2.0, Clould, [this] { invoke("GameOver", 2.0); });
}

void TwoMomGamOver::GameOver() {
    logLine("GameOver");
    playSound("Failed_State");
    enterFailedState();
}

FL_REGISTER(TwoMomGamOver, "", [](auto& t) {
    t.field("charcater", &TwoMomGamOver::charcater);
    t.field("Clould", &TwoMomGamOver::Clould);
    t.op("Gameovercondition", &TwoMomGamOver::Gameovercondition);
    t.op("GameOver", &TwoMomGamOver::GameOver);
    t.readsCharacters([](const TwoMomGamOver& r, fl::CharacterFacts& f) { f.members("charcater", r.charcater); });
    t.checksData([](const TwoMomGamOver& r, fl::DataFaults& f) {
        RuleFrame::checkProtected(f, "TwoMomGamOver.charcater", r.charcater, false, true);
    });
});
