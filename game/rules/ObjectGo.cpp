#include "game/rules/ObjectGo.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/data/registry.hpp"
#include "game/world/objects.hpp"

namespace {
int valueOf(const fl::Ref<fl::Object>& o) {
    auto* v = o ? o->getComponent<objects>() : nullptr;
    return v ? v->objval : 0;
}
}  // namespace

void ObjectGo::CheckGameOver() {
    int v1 = CalculateTotalValueAtShore(objects, true);
    int v2 = CalculateTotalValueAtShore(objects, false);
    int p1 = CalculateTotalValueOfPersonAtShore(true, people);
    int p2 = CalculateTotalValueOfPersonAtShore(false, people);
    std::string fixed, line, side;
    int gold = 0, own = 0;
    bool flag = false;
    if (p1 != 0 && p1 < v1) {
        fixed = "The money at shore 1 is more than theifs original Value";
        line = "totalValueOfPersonAtShore1 < totalValueAtShore1";
        side = "Side1";
        gold = v1;
        own = p1;
        flag = false;
    } else if (p2 != 0 && p2 < v2) {
        fixed = "The money at shore 2 is more than theifs original Value";
        line = "totalValueOfPersonAtShore2 < totalValueAtShore2";
        side = "Side2";
        gold = v2;
        own = p2;
        flag = true;
    } else {
        return;
    }
    condemn();
    logLine("Game Over - Thief  has run away with more coins than their original amount!");
    logLine(line);
    playanimationofcharachter(flag);
    // The designer's fixed sentence goes to the debug log; the player reads, in their
    // language, on which bank the gold outweighed the thieves' own bags, and by how much.
    logLine(fixed);
    writeReason(ReasonText{
        reasonKey(side), {}, {{"gold", std::to_string(gold)}, {"own", std::to_string(own)}}});
}

int ObjectGo::CalculateTotalValueAtShore(const CharacterList& objectList, bool atShore1) {
    int total = 0;
    for (auto& o : objectList)
        if (o && checkcharatshore1(o.get()) == atShore1) total += valueOf(o);
    return total;
}

int ObjectGo::CalculateTotalValueOfPersonAtShore(bool atshore1, const CharacterList& peopleList) {
    int total = 0;
    for (auto& p : peopleList) {
        if (!p || checkcharatshore1(p.get()) != atshore1) continue;
        for (std::size_t i = 0; i < peopleList.size(); ++i)
            if (peopleList[i].get() == p.get()) {
                if (i < objects.size()) total += valueOf(objects[i]);
                break;
            }
    }
    return total;
}

void ObjectGo::playanimationofcharachter(bool atshore) {
    hideRowButton();
    for (auto& p : people) {
        if (!p) continue;
        if (checkcharatshore1(p.get()) == atshore) setBool(p.get(), "isjealous", true);
        else setBool(p.get(), "ishappy", true);
    }
    invoke("GameOver", 2.0);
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
    t.readsCharacters([](const ObjectGo& r, fl::CharacterFacts& f) {
        f.sequence("people", r.people);
        f.sequence("objects", r.objects);
    });
    t.checksData([](const ObjectGo& r, fl::DataFaults& f) {
        RuleFrame::checkList(f, "ObjectGo.people", r.people);
        RuleFrame::checkList(f, "ObjectGo.objects", r.objects);
        if (r.objects.size() < r.people.size())
            f.fault("ObjectGo.objects has fewer entries (" + std::to_string(r.objects.size()) + ") than people (" +
                    std::to_string(r.people.size()) + ")");
        for (auto& o : r.objects)
            if (o && !o->getComponent<objects>()) f.fault("ObjectGo.objects: " + o->name() + " is not a coin object (objects)");
    });
});
