#pragma once
// The user-interface and display components of the engine: layout rectangles, canvases,
// text, images, buttons, toggles, scroll views, world sprites, animators and line renderers.
// They hold state only; the renderer draws them and the input layer presses them.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/op_arg.hpp"

namespace fl {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// The drawn stand-in for a picture that is missing from the content.
enum class Placeholder { Token, Panel, Sky, Water, Ground, Hull, Cloud, Star, Hand };

// Layout of a UI element in reference pixels (1080x1920 canvas): the anchor is a point of
// the parent's rectangle (0..1, y up); the object's local position is the offset from it.
class UIRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
};

// A screen of UI. Top-level canvases draw by sorting order; one inside another draws in tree
// order. A modal canvas (a popup) draws over a dimmed backdrop and, while it is open, only it
// and what is drawn above it take presses.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool modal = false;
};

class Text : public Component {
public:
    std::string text;
    std::string font = "fonts/latin";  // font asset (resources path)
    float fontSize = 48;
    Color color{0.15f, 0.15f, 0.2f, 1};
    std::string align = "center";  // left, center, right
    bool wrap = true;
    bool bold = false;
};

class Image : public Component {
public:
    std::string sprite;  // resources path of a picture
    Color color{};
    bool preserveAspect = true;
    Placeholder placeholder = Placeholder::Panel;
    // Off for a picture that lies over controls without covering them (the map's marker).
    bool raycastTarget = true;
};

// One call bound to a button or toggle in data: an operation of a component, by name.
struct UICall {
    Ref<Component> target;
    std::string call;
    OpArg arg;
    void invoke() const;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<UICall> onClick;
    std::string sprite;
    std::string pressedSprite;
    std::string disabledSprite;
    // Escape presses it: the cancel button of the topmost open modal canvas or, with none
    // open, the topmost visible one.
    bool cancel = false;
    // Last time (unscaled) the button was pressed; the renderer shows the press look.
    double pressedAt = -1;
    void click();
};

class Toggle : public Component {
public:
    bool isOn = true;
    bool interactable = true;
    std::vector<UICall> onValueChanged;
    std::vector<std::function<void(bool)>> listeners;  // added by code
    void setIsOn(bool on);
    void click();
};

class ScrollView : public Component {
public:
    Ref<Object> content;
    bool vertical = true;
    float contentHeight = 1920;  // reference pixels
    float scroll = 0;            // offset of the content, pixels from the top
};

// A picture in the world (units, orthographic camera: 100 px per unit at 1080x1920).
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};
    int sortingOrder = 0;
    Color color{};
    bool flipX = false;
    Placeholder placeholder = Placeholder::Token;
    // Running water: its "_tile" picture scrolls downstream under drifting ripples.
    bool flowing = false;
};

// Drawn only: when its object moves to another parent (a character boarding or stepping
// off), its picture and those of its children jump there in a short arc from where it stood.
// The object itself is at its new place at once, so taps, rules and scripts never wait.
class Hop : public Component {
public:
    float seconds = 0.3f;
    float height = 0.7f;  // world units at the top of the arc

    void update() override;
    // Its update changes nothing while it stays where it was under the same parent (riding in
    // a moving boat included).
    bool resting() const;
    // How far from the object its picture is drawn at world time `now`.
    Vec3 offset(double now) const;
    bool hopping(double now) const;

private:
    // Where it stood under the parent it had at the last update, wherever that parent is now.
    bool placeBefore(Vec3& out) const;

    bool seen_ = false;
    Ref<Object> parent_;
    Vec3 local_{}, from_{};
    double since_ = -1;
};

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

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    float width = 0.05f;
    Color color{1, 1, 1, 0.8f};
    int sortingOrder = 0;
    int positionCount() const { return static_cast<int>(points.size()); }
    void setPositionCount(int n) { points.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    void setPosition(int i, const Vec3& p) {
        if (i >= 0 && i < positionCount()) points[static_cast<std::size_t>(i)] = p;
    }
};

}  // namespace fl
