#pragma once
// The checker's proof that no two characters ever stand on one spot: one would hide the other
// and take the taps meant for it. Every arrangement the search visits is looked at.
#include <set>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"

namespace fl {

class Object;

class SpotWatch {
public:
    // Records every pair of characters standing on the same bank whose tap areas overlap.
    void look(const std::vector<Ref<Object>>& characters);
    // Whether the tap areas of two characters overlap where they stand now.
    static bool overlap(const Object& a, const Object& b);
    // Records one pair by the words `look` uses.
    void clash(const Object& a, const Object& b);
    // One fault line per overlapping pair.
    void report(std::vector<std::string>& faults) const;

private:
    std::set<std::string> clashes_;
};

}  // namespace fl
