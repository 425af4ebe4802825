#pragma once
// What the level checker learns of a component type, declared once in the type's
// registration: which characters its verdicts depend on, the faults of its data that the
// loader cannot see, and what of the level it keeps from crossing to crossing. The game keeps
// these beside the engine's type registry, by type name: characters are the game's idea.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/data/registry.hpp"

namespace fl {
class Object;
class Component;
}  // namespace fl

// Told what a component reads of the characters. Two characters the facts of every component
// cannot tell apart are twins: swapping them changes no verdict.
class CharacterFacts {
public:
    virtual ~CharacterFacts() = default;
    // A list read by who is in it, not in which order.
    virtual void members(const std::string& name, const std::vector<fl::Ref<fl::Object>>& list) = 0;
    // A list read in its order (its entry k goes with entry k of another list).
    virtual void sequence(const std::string& name, const std::vector<fl::Ref<fl::Object>>& list) = 0;
    // A number of the component's own that the rules read (a weight, a crossing time).
    virtual void value(const std::string& name, double v) = 0;
    // The component tells characters apart by something no list shows (their names).
    virtual void tellsApart() = 0;
};

// Told the faults of a component's data.
class DataFaults {
public:
    virtual ~DataFaults() = default;
    virtual void fault(const std::string& message) = 0;
    // The level's characters, in level order.
    virtual const std::vector<fl::Object*>& characters() const = 0;
};

struct CheckerFacts {
    bool declared = false;  // the type said what it reads of the characters (maybe nothing)
    std::function<void(const fl::Component&, CharacterFacts&)> reads;
    std::function<void(const fl::Component&, DataFaults&)> check;
    bool readsMoveCount = false;                      // its verdicts depend on the move counter
    std::function<int*(fl::Component&)> carried;      // a number it keeps from crossing to crossing
};

// The facts declared for a type (by its registered name); null when it declared none.
const CheckerFacts* checkerFacts(const std::string& typeName);
CheckerFacts& declareCheckerFacts(const std::string& typeName);
// The engine's own types that read no character (the canvas, texts, pictures, colliders, …).
void declareEngineTypesReadNoCharacters();

// In a type's registration (FL_REGISTER's builder `t`):
// its verdicts depend on no character in particular.
template <class C>
void readsNoCharacters(fl::TypeBuilder<C>& t) {
    declareCheckerFacts(t.name()).declared = true;
}
// fn(const C&, CharacterFacts&) tells what it reads of the characters.
template <class C, class F>
void readsCharacters(fl::TypeBuilder<C>& t, F fn) {
    auto& f = declareCheckerFacts(t.name());
    f.declared = true;
    f.reads = [fn](const fl::Component& c, CharacterFacts& facts) { fn(static_cast<const C&>(c), facts); };
}
// fn(const C&, DataFaults&) reports faults of its data.
template <class C, class F>
void checksData(fl::TypeBuilder<C>& t, F fn) {
    declareCheckerFacts(t.name()).check = [fn](const fl::Component& c, DataFaults& f) {
        fn(static_cast<const C&>(c), f);
    };
}
template <class C>
void readsMoveCount(fl::TypeBuilder<C>& t) {
    declareCheckerFacts(t.name()).readsMoveCount = true;
}
// A number it keeps across crossings, part of the situation.
template <class C, class Owner>
void carries(fl::TypeBuilder<C>& t, int Owner::*member) {
    declareCheckerFacts(t.name()).carried = [member](fl::Component& c) { return &(static_cast<C&>(c).*member); };
}
