/*
 * Loses the level when judgeNow finds the gold on a bank worth more than the bags of the thieves
 * there. CheckGameOver sets the characters' reactions, shows the reason and queues GameOver, which
 * plays the sound and enters the failed state. The people and objects lists are paired by index.
 */
#include "game/rules/ObjectGo.hpp"

#include "engine/data/registry.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "engine/core/object.hpp"
#include "game/flow/GameManager.hpp"
#include "game/world/objects.hpp"

namespace {
// Inside the class the member list objects would hide the component type of the same name; out
// here the name still means the type. A null entry or one without that component is worth 0.
int valueOf(const fl::Ref<fl::Object>& o) {
    auto* v = o ? o->getComponent<objects>() : nullptr;
    return v ? v->objval : 0;
}
}  // namespace

void ObjectGo::CheckGameOver() {
    const crossing::RuleResult r = judgeNow();
    if (!r.condemned) return;
    const crossing::Reason& why = r.reason[0];
    condemn();
    logLine("Game Over - Thief  has run away with more coins than their original amount!");
    logLine(why.side1 ? "totalValueOfPersonAtShore1 < totalValueAtShore1"
                      : "totalValueOfPersonAtShore2 < totalValueAtShore2");
    // The scene's flag names the other bank than the one judged.
    playanimationofcharachter(!why.side1);
    // The designer's fixed sentence goes to the debug log; the player reads, in their
    // language, on which bank the gold outweighed the thieves' own bags, and by how much.
    logLine(why.side1 ? "The money at shore 1 is more than theifs original Value"
                      : "The money at shore 2 is more than theifs original Value");
    showReason(why);
}

// With atShore1 false this also takes in objects without a CharacterMovement, since
// checkcharatshore1 answers false for them.
int ObjectGo::CalculateTotalValueAtShore(const CharacterList& objectList, bool atShore1) {
    int total = 0;
    for (auto& o : objectList)
        if (o && checkcharatshore1(o.get()) == atShore1) total += valueOf(o);
    return total;
}

// Adds the bag each person on the bank owns, wherever the bag itself lies. With people 0 and 2 on
// bank 1 and bags worth 3, 5 and 8, bank 1 gives 3 + 8 = 11.
int ObjectGo::CalculateTotalValueOfPersonAtShore(bool atshore1, const CharacterList& peopleList) {
    int total = 0;
    for (auto& p : peopleList) {
        if (!p || checkcharatshore1(p.get()) != atshore1) continue;
        // A person listed twice finds the first entry both times, so that bag is added twice.
        for (std::size_t i = 0; i < peopleList.size(); ++i)
            if (peopleList[i].get() == p.get()) {
                if (i < objects.size()) total += valueOf(objects[i]);
                break;
            }
    }
    return total;
}

// After a loss on bank 1 the flag arrives as false, so people on bank 2 get isjealous and the
// others ishappy.
void ObjectGo::playanimationofcharachter(bool atshore) {
    hideRowButton();
    for (auto& p : people) {
        if (!p) continue;
        if (checkcharatshore1(p.get()) == atshore) setBool(p.get(), "isjealous", true);
        else setBool(p.get(), "ishappy", true);
    }
    callLater<&ObjectGo::GameOver>(2.0);
}

void ObjectGo::GameOver() {
    playSound("Failed_State");
    enterFailedState();
}

FL_REGISTER(ObjectGo, "", [](auto& t) {
    t.field("people", &ObjectGo::people);
    t.field("objects", &ObjectGo::objects);
    t.op("CheckGameOver", &ObjectGo::CheckGameOver);
    t.op("GameOver", &ObjectGo::GameOver);
    // Person k owns bag k: both lists are read in their order.
    readsCharacters(t, [](const ObjectGo& r, CharacterFacts& f) {
        f.sequence("people", r.people);
        f.sequence("objects", r.objects);
    });
    checksData(t, [](const ObjectGo& r, DataFaults& f) {
        RuleFrame::checkList(f, "ObjectGo.people", r.people);
        RuleFrame::checkList(f, "ObjectGo.objects", r.objects);
        if (r.objects.size() < r.people.size())
            f.fault("ObjectGo.objects has fewer entries (" + std::to_string(r.objects.size()) + ") than people (" +
                    std::to_string(r.people.size()) + ")");
        // valueOf would count such an entry as 0 without any notice.
        for (auto& o : r.objects)
            if (o && !o->getComponent<objects>()) f.fault("ObjectGo.objects: " + o->name() + " is not a coin object (objects)");
    });
});
