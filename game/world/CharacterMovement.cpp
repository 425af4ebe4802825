/*
 * Moves a character between the banks and the boat's seats on a tap. The object's parent tells
 * where it stands; start records its home position and bank, which later decide where it is put
 * down. MoveCharacter seats or unseats it, keeps the boat's weight in step and schedules a recount
 * of the passengers that switches the row button.
 */
#include "game/world/CharacterMovement.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/animator.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/crossing/CheckerFacts.hpp"
#include "game/flow/UIManager.hpp"
#include "game/world/movboat.hpp"

// The start place is taken as the character starts, not a moment later: a tap in between
// would make a seat its home.
void CharacterMovement::start() {
    setcharposition();
    // wascharAtshore1 is the home bank and is not changed again here: MoveCharacter relies on it
    // to choose between initialpos and finalpos.
    charatshor1 = wascharAtshore1 = standsOnBank1();
}

// Input of a frame comes before the starts of that frame: until it has noted where it
// begins, a character is not moved.
void CharacterMovement::onTap() {
    if (started()) MoveCharacter();
}

bool CharacterMovement::standsOnBank1() const { return ground1 && object().parent() == ground1.get(); }

void CharacterMovement::setcharposition() { initialpos = object().position(); }

void CharacterMovement::MoveCharacter() {
    auto* b = boat ? boat->getComponent<movboat>() : nullptr;
    if (!b) return;
    boatAtShore1 = b->boatAtShore1;
    fl::Object* parent = object().parent();
    // Both branches need a boat at rest, so a tap during a crossing changes nothing.
    if (parent != boat.get() && !b->isboatmoving) {
        bool onBoatsBank = (parent == ground1.get() && boatAtShore1) || (parent == ground2.get() && !boatAtShore1);
        if (!onBoatsBank) return;
        // The recount is delayed by 0.1, so it reads the boat's children after this tap has moved
        // the character.
        callLater<&CharacterMovement::Disableboatbutton>(0.1);
        bool seated = false;
        {
            fl::Object* before = object().parent();
            movetoboat();
            // movetoboat returns nothing, so the change of parent tells whether a seat was found.
            // On a full boat the character stays on its bank and its weight is not added.
            seated = object().parent() == boat.get() && before != boat.get();
        }
        sound_->playsfxsounds("Tap_Sound");
        if (seated) b->addweight(weight);
    } else if (parent == boat.get() && !b->isboatmoving) {
        callLater<&CharacterMovement::Disableboatbutton>(0.1);
        // The seat is given up before the parent changes, so a later passenger can take it.
        b->leaveSeat(object());
        if (boatAtShore1) {
            object().setParent(ground1.get());
            sound_->playsfxsounds("Tap_Sound");
            // On its home bank a character returns to its first position, on the far bank it goes
            // to finalpos. One that started on bank 1 gets initialpos here and finalpos in the
            // branch for bank 2. Without a finalpos, initialpos serves for both.
            object().setPosition(wascharAtshore1 ? initialpos : (finalpos ? finalpos->position() : initialpos));
        } else {
            logLine("charachter will move to shore2");
            object().setParent(ground2.get());
            sound_->playsfxsounds("Tap_Sound");
            object().setPosition(wascharAtshore1 ? (finalpos ? finalpos->position() : initialpos) : initialpos);
        }
        // Takes off what boarding added, so a character that gets on and off leaves the boat's
        // weight unchanged.
        b->addweight(-weight);
    }
}

// Takes the first free seat in list order. A seat with no entry in seatsstatus counts as free, and
// an empty seat reference is skipped. When none is left, the character is not touched.
void CharacterMovement::movetoboat() {
    auto* b = boat->getComponent<movboat>();
    for (std::size_t i = 0; i < b->SeatsTransform.size(); ++i) {
        if (i < b->seatsstatus.size() && b->seatsstatus[i]) continue;
        fl::Object* seat = b->SeatsTransform[i].get();
        if (!seat) continue;
        object().setParent(boat.get());
        object().setPosition(seat->position());
        // The seat counts as taken at once, so a second tap in the same frame (two fingers)
        // cannot seat another character on it.
        b->takeSeat(i, object());
        logLine("charac sat at seat" + std::to_string(i));
        return;
    }
}

// Despite the name it can also switch the button on: at least one child tagged as a rower is
// needed. With one rower and one other character aboard, the button is active and the boat is told
// of two passengers.
void CharacterMovement::Disableboatbutton() {
    if (!boat || !ui_->Rowbutton) return;
    int rowers = 0;
    int passengers = 0;
    for (auto* c : boat->children()) {
        if (c->compareTag("rower")) ++rowers;
        if (c->getComponent<CharacterMovement>()) ++passengers;
    }
    ui_->Rowbutton->setActive(rowers >= 1);
    if (auto* b = boat->getComponent<movboat>()) b->rowersChanged(rowers >= 1, passengers);
}

const char* placeOf(const CharacterMovement& c) {
    const fl::Object* p = c.object().parent();
    // Tested first because an unset ground or boat reference is also null and would otherwise
    // match a character without a parent.
    if (!p) return "";
    if (p == c.ground1.get()) return "bank1";
    if (p == c.ground2.get()) return "bank2";
    if (p == c.boat.get()) return "boat";
    return "";
}

FL_REGISTER(CharacterMovement, "", [](auto& t) {
    t.needs(&CharacterMovement::ui_);
    t.needs(&CharacterMovement::sound_);
    readsCharacters(t, [](const CharacterMovement& c, CharacterFacts& f) { f.value("weight", c.weight); });
    t.field("weight", &CharacterMovement::weight, fl::Within{0, 100});
    t.field("boat", &CharacterMovement::boat);
    t.field("ground1", &CharacterMovement::ground1);
    t.field("ground2", &CharacterMovement::ground2);
    t.field("finalpos", &CharacterMovement::finalpos);
    t.field("animator", &CharacterMovement::animator);
    t.op("MoveCharacter", &CharacterMovement::MoveCharacter);
    t.op("setcharposition", &CharacterMovement::setcharposition);
    t.op("Disableboatbutton", &CharacterMovement::Disableboatbutton);
});
