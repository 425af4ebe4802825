#pragma once
// What the level checker learns of a component type, declared once in the type's
// registration: which characters its verdicts depend on, the faults of its data that the
// loader cannot see, and what of the level it keeps from crossing to crossing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"

namespace fl {

class Object;
class Component;

// Told what a component reads of the characters. Two characters the facts of every component
// cannot tell apart are twins: swapping them changes no verdict.
class CharacterFacts {
public:
    virtual ~CharacterFacts() = default;
    // A list read by who is in it, not in which order.
    virtual void members(const std::string& name, const std::vector<Ref<Object>>& list) = 0;
    // A list read in its order (its entry k goes with entry k of another list).
    virtual void sequence(const std::string& name, const std::vector<Ref<Object>>& list) = 0;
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
    virtual const std::vector<Object*>& characters() const = 0;
};

// Told the content files a component uses by resources path: the checker looks for each one,
// where the game would (a picture ".png", a sound ".wav", a phrase in every language).
class AssetUses {
public:
    virtual ~AssetUses() = default;
    virtual void picture(const std::string& path) = 0;
    virtual void sound(const std::string& path) = 0;
    virtual void phrase(const std::string& key) = 0;
};

struct CheckerFacts {
    bool declared = false;  // the type said what it reads of the characters (maybe nothing)
    std::function<void(const Component&, CharacterFacts&)> reads;
    std::function<void(const Component&, DataFaults&)> check;
    bool readsMoveCount = false;                  // its verdicts depend on the move counter
    std::function<int*(Component&)> carried;      // a number it keeps from crossing to crossing
    std::function<void(const Component&, AssetUses&)> assets;  // the content files it uses
};

}  // namespace fl
