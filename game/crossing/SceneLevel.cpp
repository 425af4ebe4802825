/*
 * Turns a level's live object tree into plain values: the puzzle (cast, seats, rules) and the
 * position on screen. readLevel settles the cast first, and from then on a character is its index
 * in that list, with -1 for an object outside it. The rule list and the list of source components
 * grow in step, so a rule's place leads back to what it was read from. stateNow uses the same
 * indexes for its bit sets, reading the live objects again at the time of the call.
 */
#include "game/crossing/SceneLevel.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/tree.hpp"
#include "engine/core/world.hpp"
#include "engine/data/typeinfo.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/flow/win.hpp"
#include "game/rules/Boysgirlswincondition.hpp"
#include "game/rules/Greaternowin.hpp"
#include "game/rules/HuntersandSheepGameOver.hpp"
#include "game/rules/ObjectGo.hpp"
#include "game/rules/Savior.hpp"
#include "game/rules/StrongestManGo.hpp"
#include "game/rules/TimeGame.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/rules/TraitorScript.hpp"
#include "game/rules/TwoMomGamOver.hpp"
#include "game/rules/archenimiesGO.hpp"
#include "game/rules/dogaandpigsGameover.hpp"
#include "game/rules/gretaernowin2.hpp"
#include "game/rules/kingandpawn.hpp"
#include "game/rules/leastmovesGameOver.hpp"
#include "game/rules/lionandfoxGameover.hpp"
#include "game/rules/twomomGame.hpp"
#include "game/rules/wolfandchildwincondition.hpp"
#include "game/world/CharacterMovement.hpp"
#include "game/world/GameCanvas.hpp"
#include "game/world/NewBehaviourScript.hpp"
#include "game/world/Timetaken.hpp"
#include "game/world/movboat.hpp"
#include "game/world/objects.hpp"

namespace crossing {
namespace {

// Translates components into rule values against the cast of `out`. Its lists resolve through
// out.indexOf, so the cast has to be complete before it is used.
struct Reader {
    SceneLevel& out;

    // Keeps order, repeats and length: a null reference or an object outside the cast becomes -1
    // instead of being dropped. References to character 2, null and character 0 give {2, -1, 0}.
    List list(const std::vector<fl::Ref<fl::Object>>& refs) const {
        List l;
        l.reserve(refs.size());
        for (auto& r : refs) l.push_back(out.indexOf(r.get()));
        return l;
    }

    // The boat's fixtures (seat anchors and anything else that is not a character) as the
    // strength and time rules count its children.
    static void fixtures(const fl::Object* boat, int& anchors, int& others) {
        // Both counts are zeroed first, so a null boat reports 0 and 0. Characters sitting in the
        // boat are skipped, which keeps the counts the same whoever is aboard; a child named
        // "Strongest" without a movement component goes into neither count.
        anchors = others = 0;
        if (!boat) return;
        for (auto* c : boat->children()) {
            if (c->getComponent<CharacterMovement>()) continue;
            if (c->compareTag("Bpos"))
                ++anchors;
            else if (c->name() != "Strongest")
                ++others;
        }
    }

    // The value form of a component that judges crossings; false for one that judges nothing.
    bool rule(const fl::Component& c, Rule& r) const {
        // The first cast that succeeds decides. dynamic_cast also accepts derived classes, so a
        // rule class deriving from another one tested here must be tested before its base.
        if (auto* t = dynamic_cast<const ::TraitorScript*>(&c))
            r = TraitorScript{list(t->traitors), list(t->people)};
        else if (auto* h = dynamic_cast<const ::HuntersandSheepGameOver*>(&c))
            r = HuntersandSheepGameOver{list(h->Hunters), list(h->goat)};
        else if (auto* d = dynamic_cast<const ::dogaandpigsGameover*>(&c))
            r = dogaandpigsGameover{list(d->people)};
        else if (auto* l = dynamic_cast<const ::lionandfoxGameover*>(&c))
            r = lionandfoxGameover{list(l->people)};
        else if (auto* g = dynamic_cast<const ::Greaternowin*>(&c))
            r = Greaternowin{list(g->Dominant), list(g->Weak)};
        else if (auto* g2 = dynamic_cast<const ::gretaernowin2*>(&c))
            r = gretaernowin2{list(g2->Saviour), list(g2->Dominant), list(g2->Weak)};
        else if (auto* bg = dynamic_cast<const ::Boysgirlswincondition*>(&c)) {
            // This rule has no lists of its own here: they come from the Greaternowin found beside
            // it, and stay empty when there is none.
            auto* g = bg->getComponent<::Greaternowin>();
            r = g ? Boysgirlswincondition{list(g->Dominant), list(g->Weak)}
                  : Boysgirlswincondition{};
        } else if (auto* s = dynamic_cast<const ::Savior*>(&c))
            r = Savior{list(s->charachters)};
        else if (auto* m = dynamic_cast<const ::twomomGame*>(&c))
            r = twomomGame{list(m->Men), list(m->charachters)};
        else if (auto* m2 = dynamic_cast<const ::TwoMomGamOver*>(&c))
            r = TwoMomGamOver{list(m2->charcater)};
        else if (auto* a = dynamic_cast<const ::archenimiesGO*>(&c))
            r = archenimiesGO{list(a->archEnemies), list(a->otherCharacters)};
        else if (auto* o = dynamic_cast<const ::ObjectGo*>(&c))
            r = ObjectGo{list(o->people), list(o->objects)};
        else if (auto* sm = dynamic_cast<const ::StrongestManGo*>(&c)) {
            StrongestManGo v;
            // Kept apart from the counts, because 0 anchors can mean either no boat or a boat
            // without seat anchors.
            v.boatSet = static_cast<bool>(sm->boat);
            fixtures(sm->boat.get(), v.anchors, v.others);
            r = v;
        } else if (auto* tg = dynamic_cast<const ::TimeGame*>(&c)) {
            TimeGame v;
            v.boatSet = static_cast<bool>(tg->boat);
            // Filled because fixtures reports two counts; the time rule's value takes just the
            // anchors.
            int others = 0;
            fixtures(tg->boat.get(), v.anchors, others);
            v.hasBudget = tg->getComponent<::Timetakenwincondition>() != nullptr;
            r = v;
        } else if (auto* tw = dynamic_cast<const ::Timetakenwincondition*>(&c))
            r = Timetakenwincondition{tw->giventime, list(tw->charchater)};
        else if (auto* lm = dynamic_cast<const ::leastmovesGameOver*>(&c))
            r = leastmovesGameOver{lm->Minimummovesallowed};
        else if (auto* w = dynamic_cast<const ::win*>(&c)) {
            // A started component is asked for its own character list. Before that the list is
            // taken from the children of G1, and a missing G1 gives an empty one.
            if (c.started())
                r = win{list(w->characters())};
            else {
                std::vector<fl::Ref<fl::Object>> g1;
                if (w->G1)
                    for (auto* ch : w->G1->children()) g1.emplace_back(ch);
                r = win{list(g1)};
            }
        } else
            return false;
        return true;
    }
};

}  // namespace

// Null is answered before the search, so it cannot match a slot whose own reference yields null.
int SceneLevel::indexOf(const fl::Object* o) const {
    if (!o) return -1;
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (characters[i].get() == o) return static_cast<int>(i);
    return -1;
}

// The inverse of indexOf. It accepts out-of-range numbers, so the -1 entries of a rule's list can
// be passed straight in and come back as null.
fl::Object* SceneLevel::character(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < characters.size()
               ? characters[static_cast<std::size_t>(i)].get()
               : nullptr;
}

// The load limit is stored with a null source, so asking for null finds its place when the level
// has one.
int SceneLevel::ruleOf(const fl::Component* c) const {
    for (std::size_t i = 0; i < ruleSources.size(); ++i)
        if (ruleSources[i] == c) return static_cast<int>(i);
    return -1;
}

CrossingState SceneLevel::stateNow() const {
    CrossingState s;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const fl::Object* c = characters[i].get();
        auto* cm = c ? c->getComponent<CharacterMovement>() : nullptr;
        // The side flag is read for passengers too, so a character can be in both sets; the
        // fallback for the boat's side below depends on that.
        if (cm && cm->charatshor1) s.bank1 |= bit(static_cast<int>(i));
        // Riding means being a direct child of the boat object.
        if (c && boatObject && c->parent() == boatObject.get())
            s.aboard |= bit(static_cast<int>(i));
    }
    if (boat)
        s.boat1 = boat->boatAtShore1;
    else if (s.aboard)
        s.boat1 = (s.bank1 & s.aboard) != 0;  // a boat without its component: its passengers tell
    // The load limit's null source passes harmlessly, since dynamic_cast of null gives null. With
    // several time budgets the last one read sets the time.
    for (const fl::Component* r : ruleSources)
        if (auto* t = dynamic_cast<const ::Timetakenwincondition*>(r)) s.time = t->timetaken;
    if (root)
        if (auto* canvas = GameCanvas::instance(root->world()).get()) s.moves = canvas->moves;
    return s;
}

SceneLevel readLevelOf(const fl::Component& c) {
    auto* lm = levelmanager1::instance(c.world()).get();
    // The climb tests the component's own object first and stops at the manager's level even if
    // that has a parent. Without a manager it runs to the top and the level name is empty.
    fl::Object* root = &c.object();
    while (root->parent() && !(lm && lm->thisLevel.get() == root)) root = root->parent();
    return readLevel(*root, lm ? lm->levelName : std::string());
}

std::optional<LoadLimit> loadLimitOf(const fl::Object& level) {
    // Looks at the tag of the given object alone, not at its children, so the level object itself
    // must be passed.
    if (!level.compareTag("weightlevel")) return std::nullopt;
    return LoadLimit{1, gameLoadLimit};
}

SceneLevel readLevel(fl::Object& level, const std::string& levelName) {
    SceneLevel out;
    out.root = fl::Ref<fl::Object>(&level);
    out.puzzle.levelName = levelName;
    auto* boat = level.getComponentInChildren<movboat>();
    out.boat = fl::Ref<movboat>(boat);
    // The lineup at the start: bank 1's characters, then bank 2's. A level put together without
    // the boat's component lists its characters in scene order.
    std::vector<fl::Object*> lineup;
    // A started boat already holds its lineup. Before that the children of the two shores stand in
    // for it, shor1 first, and those that are not characters are dropped further down.
    if (boat && boat->started()) {
        for (auto& c : boat->characters())
            if (c) lineup.push_back(c.get());
    } else if (boat) {
        for (auto* shore : {boat->shor1.get(), boat->shor2.get()})
            if (shore)
                for (auto* c : shore->children()) lineup.push_back(c);
    }
    const bool anyCharacter = std::any_of(lineup.begin(), lineup.end(), [](fl::Object* c) {
        return c->getComponent<CharacterMovement>();
    });
    // Decided by the lineup, not by the boat: a boat whose shores hold no character also falls
    // back to the walk of the tree.
    if (!anyCharacter) {
        lineup.clear();
        fl::walkTree(level, [&](fl::Object& o) {
            if (o.getComponent<CharacterMovement>()) lineup.push_back(&o);
        });
    }
    for (fl::Object* c : lineup) {
        auto* cm = c->getComponent<CharacterMovement>();
        // Characters beyond maxCharacters are left out of the cast, so rules that mention them get
        // -1 in their lists.
        if (!cm || out.characters.size() >= static_cast<std::size_t>(maxCharacters)) continue;
        // Without the boat's component, the first character that has a boat reference supplies the
        // boat object.
        if (!out.boatObject)
            out.boatObject = boat ? fl::Ref<fl::Object>(&boat->object()) : cm->boat;
        // Pushed together with puzzle.characters at the end of this loop, so one index serves both
        // lists.
        out.characters.emplace_back(c);
        Character ch;
        ch.name = c->name();
        ch.rower = c->compareTag("rower");
        ch.strongest = c->name() == "Strongest";
        // A started character reports where it began, not where it is now, so reading a level in
        // mid-game still gives the starting puzzle.
        ch.startsOnBank1 = cm->started() ? cm->startedOnShore1() : cm->standsOnBank1();
        ch.weight = cm->weight;
        if (auto* t = dynamic_cast<const ::Timetaken*>(cm)) ch.crossingTime = t->timetaken;
        if (auto* v = dynamic_cast<const ::objects*>(cm)) ch.value = v->objval;
        out.puzzle.characters.push_back(std::move(ch));
    }
    if (boat)
        out.puzzle.seats = static_cast<int>(boat->SeatsTransform.size());
    else if (out.boatObject)
        for (auto* c : out.boatObject->children())
            out.puzzle.seats += c->compareTag("Bpos") ? 1 : 0;
    Reader reader{out};
    // A second pass, because protectors and incompatible groups may name characters that come
    // later in the lineup.
    for (std::size_t i = 0; i < out.characters.size(); ++i) {
        auto* nb = out.characters[i]->getComponent<NewBehaviourScript>();
        if (!nb) continue;
        auto& ch = out.puzzle.characters[i];
        ch.saviour = reader.list(nb->saviour);
        for (auto& s : nb->Notcompatible) ch.notCompatible.push_back(reader.list(s.NC));
    }
    fl::walkTree(level, [&](fl::Object& o) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            const fl::Component* c = o.component(i);
            Rule r;
            if (reader.rule(*c, r)) {
                out.puzzle.rules.push_back(std::move(r));
                out.ruleSources.push_back(c);
            } else if (dynamic_cast<const RuleFrame*>(c) &&
                       !dynamic_cast<const ::wolfandchildwincondition*>(c) &&
                       !dynamic_cast<const ::kingandpawn*>(c)) {
                // A rule frame without a value form is noted by its type name, so callers can tell
                // that the puzzle value is incomplete. The two kinds excluded above are passed
                // over without a note.
                out.unjudged.push_back(c->type() ? c->type()->name
                                                 : std::string("a rule of no registered type"));
            }
        }
    });
    // Last, so the rules of the components keep their places (their reasons name them so).
    if (auto limit = loadLimitOf(level)) {
        out.puzzle.rules.emplace_back(*limit);
        out.ruleSources.push_back(nullptr);  // the level's tag, not a component
    }
    return out;
}

}  // namespace crossing
