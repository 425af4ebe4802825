#include "game/rules/Savior.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "game/world/NewBehaviourScript.hpp"

void Savior::Gameovercondition() {
    for (auto& p : charachters) {
        auto* nb = protectedOne(p.get());
        if (!nb || nb->Notcompatible.empty()) continue;
        bool s = checkcharatshore1(p.get());
        if (ischarpresent(nb->saviour, s)) continue;
        const CharacterList& threat = nb->Notcompatible[0].NC;
        if (ischarpresent(threat, s)) {
            playanimation(threat, s, p.get());
            return;
        }
    }
}

void Savior::playanimation(const CharacterList& character, bool atshore1, fl::Object* Chaar) {
    setCollider(Chaar, false);
    hideRowButton();
    fl::Object* t = nullptr;
    for (auto& c : character)
        if (c && checkcharatshore1(c.get()) == atshore1) {
            t = c.get();
            break;
        }
    if (!t) return;
    setInteger(t, "State", 2);
    setBool(t, "Action", false);
    fl::Ref<Savior> self(this);
    fl::Ref<fl::Object> threat(t), victim(Chaar);
    runTo(*t, Chaar->position(), 2.0, [self, threat, victim] {
        if (!self) return;
        if (victim) moveCloud(self->cloud, victim->position());
        self->writegameovercondition(threat.get());
        self->invoke("GameOver", 0.5);
    });
    fl::logLine("Gameover");
    fl::logLine(t->name() + " cannot left with  " + Chaar->name());
}

void Savior::GameOver() {
    fl::logLine("GameOver");
    playSound("Failed_State");
    enterFailedState();
}

void Savior::writegameovercondition(fl::Object* Dominantcharachter) {
    writeReason(Dominantcharachter ? Dominantcharachter->name() : std::string());
}

FL_REGISTER(Savior, "", [](auto& t) {
    t.field("charachters", &Savior::charachters);
    t.field("cloud", &Savior::cloud);
    t.op("Gameovercondition", &Savior::Gameovercondition);
    t.op("GameOver", &Savior::GameOver);
});
