#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/color.hpp"

namespace fl {

// What the renderer shows while one of an animator's parameters holds (a bool is on, an
// integer is at `value`, a trigger was set moments ago): a motion of the picture, a badge
// above it, or both.
struct AnimatorCue {
    enum class Kind { Bool, Integer, Trigger };
    enum class Motion { None, Hop, Shake };
    std::string parameter;
    Kind kind = Kind::Bool;
    int value = 1;
    Motion motion = Motion::None;
    std::string badge;  // picture drawn above the sprite, or empty
    std::string mark;   // the badge's stand-in, on a disc of `colour`, when its picture is missing
    Color colour{};
};

// Named bools, integers and triggers of a character's animations, plus the played state.
class Animator : public Component {
public:
    std::string controller;
    std::vector<AnimatorCue> cues;
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, double> triggers;  // trigger name -> time it was set
    std::string state;
    double stateSince = 0;

    void setBool(const std::string& n, bool v) { bools[n] = v; }
    void setInteger(const std::string& n, int v) { ints[n] = v; }
    void setTrigger(const std::string& n);
    bool getBool(const std::string& n) const;
    int getInteger(const std::string& n) const;
    bool hasTrigger(const std::string& n) const { return triggers.count(n) != 0; }
    void play(const std::string& stateName);
};

}  // namespace fl
