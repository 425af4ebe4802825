#pragma once
// Where everything of a scene lies on the 1080x1920 reference screen, in the order it is
// drawn, and what a press at a point hits. Shared by the drawing and the input code so that
// what the player sees is what the player touches. No SDL here.
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace fl {

class Object;
class World;
class SpriteRenderer;
class LineRenderer;
class Hop;

constexpr float kScreenWidth = 1080;
constexpr float kScreenHeight = 1920;
constexpr float kPixelsPerUnit = 100;
// World pictures at or above this sorting order draw over the in-level screen (under popups).
constexpr int kOverlaySortingOrder = 1000;

// A rectangle in screen pixels, y down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    ScreenRect intersect(const ScreenRect& o) const;
    bool empty() const { return w <= 0 || h <= 0; }
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

inline constexpr ScreenRect kFullScreen{0, 0, kScreenWidth, kScreenHeight};

// World units (y up, origin at the screen centre) to screen pixels and back.
Vec2 worldToScreen(const Vec3& p);
Vec3 screenToWorld(Vec2 p);

// A UI element's UIRect size of 0 on an axis means the parent's size on that axis (a label
// filling its button).
struct UIElement {
    Object* object = nullptr;
    ScreenRect rect;                // after the scale of the element and its ancestors
    Vec2 scale{1, 1};               // accumulated scale, for text and borders
    ScreenRect clip = kFullScreen;  // visible part (scroll view viewports)
    int canvas = 0;                 // index of its canvas in draw order
    int parent = -1;                // index of the parent element, -1 for a canvas root
    bool modal = false;             // a modal canvas (see Canvas)
};

struct WorldItem {
    Object* object = nullptr;
    SpriteRenderer* sprite = nullptr;
    LineRenderer* line = nullptr;
    int sortingOrder = 0;
    const Hop* hop = nullptr;  // of the object or its nearest ancestor that has one
};

class SceneLayout {
public:
    static SceneLayout build(const World& world);

    std::vector<UIElement> ui;     // in draw order: canvases by sorting order, then tree order
    std::vector<WorldItem> world;  // in draw order, under all of the UI
    int topModal = -1;             // index in `ui` of the topmost open modal canvas
    // Enabled world colliders in scene order, with the sorting order of their sprite.
    std::vector<std::pair<Object*, int>> colliders;

    const UIElement* element(const Object* o) const;
    bool isUnder(std::size_t element, std::size_t ancestor) const;
    // The screen rectangle of a world sprite, before rotation.
    static ScreenRect spriteRect(const SpriteRenderer& s);
    // Where an item's sprite is drawn at world time `now`: its rectangle, moved by a hop.
    static ScreenRect drawnRect(const WorldItem& item, double now);
};

struct Hit {
    enum Kind { None, Blocked, Button, Toggle, World };
    Kind kind = None;
    Object* object = nullptr;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// The target of a press at `p` (screen pixels): the topmost button or toggle under it among
// the UI that takes presses; a picture of the UI blocks what lies below; then the topmost
// enabled world collider, by the sorting order of its sprite.
Hit hitTest(const SceneLayout& layout, Vec2 p);
// The topmost scroll view under `p` that takes presses, or null.
Object* scrollViewAt(const SceneLayout& layout, Vec2 p);
// The list a swipe moves where no scroll view lies under it (a title strip, a bottom bar, the
// strips beside the picture): the topmost enabled vertical scroll view that takes presses.
Object* screenScrollView(const SceneLayout& layout);
// What the Escape key presses: the first usable cancel button of the topmost modal canvas,
// or with none open the topmost usable cancel button; null when there is none.
Object* escapeTarget(const SceneLayout& layout);
// The largest scroll offset of a scroll view: its content beyond its viewport.
float maxScroll(const SceneLayout& layout, const Object& scrollView);
// Scrolls `scrollView` so that `item`, somewhere inside its content, sits in the middle of the
// viewport, as far as the content allows. False when either is not on a visible screen.
bool scrollToShow(World& world, Object& scrollView, const Object& item);

// Where a named thing is on the screen (the centre of its UI rectangle, collider or sprite);
// false when it is neither UI nor visible in the world.
bool screenPosition(const SceneLayout& layout, const Object& o, Vec2& out);

}  // namespace fl
