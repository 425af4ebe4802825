/*
 * Flattens the world's object tree into a SceneLayout and answers questions about it: what a point
 * hits, what scrolls, what Escape presses, where an object is seen. build() first gathers world
 * items, colliders and canvases, then sorts them and places each canvas's elements. The UI list
 * runs from back to front with parents before their children, so searches for the topmost element
 * go backwards and climb by parent index. A layout holds raw pointers and the positions of one
 * moment; it has to be rebuilt after objects move, change or are destroyed.
 */
#include "engine/ui/layout.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/hop.hpp"
#include "engine/ui/image.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/collider.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/line_renderer.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fl {

// Rectangles that do not meet give a size of zero, never a negative one: 0..100 and 150..200 give
// x = 150 and w = 0.
ScreenRect ScreenRect::intersect(const ScreenRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The world's origin is the centre of the screen, and y changes sign because world y points up and
// screen y down.
Vec2 worldToScreen(const Vec3& p) {
    return {kScreenWidth / 2 + p.x * kPixelsPerUnit, kScreenHeight / 2 - p.y * kPixelsPerUnit};
}

Vec3 screenToWorld(Vec2 p) {
    return {(p.x - kScreenWidth / 2) / kPixelsPerUnit, (kScreenHeight / 2 - p.y) / kPixelsPerUnit,
            0};
}

namespace {

// A UI element's frame: canvas coordinates (y up, origin bottom left) = scale * local + offset.
struct Frame {
    Vec2 scale{1, 1}, offset{0, 0};
    Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
};

// An object whose canvas is disabled does not start a screen of UI; collectWorld() walks on
// through it as part of the world.
bool hasCanvas(const Object& o) {
    auto* c = o.getComponent<Canvas>();
    return c && c->enabled();
}

// Filled in two passes: collectWorld() gathers the world and the canvas roots, then build() calls
// place() on the sorted roots, which recurses through addUI().
struct Builder {
    SceneLayout out;
    struct CanvasRoot {
        Object* object;
        int sortingOrder;
        int seq;
    };
    std::vector<CanvasRoot> canvases;
    struct Collected {
        WorldItem item;
        int seq;
    };
    std::vector<Collected> items;
    int seq = 0;

    void collectWorld(Object& o, const Hop* hop = nullptr) {
        if (!o.activeInHierarchy()) return;
        // The nearest enabled Hop at or above an object wins and is handed down, so children are
        // drawn along the same arc as their parent.
        if (auto* h = o.getComponent<Hop>(); h && h->enabled()) hop = h;
        if (hasCanvas(o)) {
            canvases.push_back({&o, o.getComponent<Canvas>()->sortingOrder, seq++});
            // The walk stops here: sprites, lines and colliders below a canvas do not join the
            // world lists. place() visits this subtree later.
            return;
        }
        if (auto* s = o.getComponent<SpriteRenderer>(); s && s->enabled())
            items.push_back({{&o, s, nullptr, s->sortingOrder, hop}, seq++});
        if (auto* l = o.getComponent<LineRenderer>(); l && l->enabled())
            items.push_back({{&o, nullptr, l, l->sortingOrder, hop}, seq++});
        if (auto* c = o.getComponent<BoxCollider2D>(); c && c->enabled()) {
            // A collider borrows the order of its sprite, so that hitTest() can prefer what is
            // drawn in front. Without a sprite it ranks lowest.
            auto* s = o.getComponentInChildren<SpriteRenderer>();
            out.colliders.emplace_back(&o, s ? s->sortingOrder : INT_MIN);
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) collectWorld(*o.child(i), hop);
    }

    // `lo`/`hi`: the parent's rectangle in its own local coordinates.
    void addUI(Object& o, const Frame& parentFrame, Vec2 lo, Vec2 hi, int parent, int canvas,
               const ScreenRect& clip, Vec2 contentShift) {
        if (!o.activeInHierarchy()) return;
        Frame local;
        // Without a UIRect the element takes over its parent's bounds, measured from its own
        // origin.
        Vec2 rlo = lo, rhi = hi;
        Vec3 lp = o.localPosition(), ls = o.localScale();
        Vec2 origin{lp.x + contentShift.x, lp.y + contentShift.y};
        if (auto* r = o.getComponent<UIRect>()) {
            // The anchor picks a point of the parent and the local position is added to it. In a
            // parent spanning 0..1080, anchor 0.5 and position 100 give 640; a width of 200 with
            // pivot 0.5 then covers 540..740 at scale 1.
            origin.x += lo.x + r->anchor.x * (hi.x - lo.x);
            origin.y += lo.y + r->anchor.y * (hi.y - lo.y);
            // A size of 0 on an axis stretches the element over its parent on that axis.
            Vec2 size{r->size.x == 0 ? hi.x - lo.x : r->size.x,
                      r->size.y == 0 ? hi.y - lo.y : r->size.y};
            // Measured from the pivot, which is the element's local origin, so scaling leaves the
            // pivot in place.
            rlo = {-r->pivot.x * size.x, -r->pivot.y * size.y};
            rhi = {rlo.x + size.x, rlo.y + size.y};
        }
        local.scale = {ls.x, ls.y};
        local.offset = origin;
        Frame f;
        f.scale = {parentFrame.scale.x * local.scale.x, parentFrame.scale.y * local.scale.y};
        // The offset is in the parent's coordinates and so goes through the parent's frame; the
        // element's own scale affects only what lies inside it.
        f.offset = parentFrame.apply(local.offset);
        place(o, f, rlo, rhi, parent, canvas, clip);
    }

    void place(Object& o, const Frame& f, Vec2 rlo, Vec2 rhi, int parent, int canvas,
               ScreenRect clip) {
        // A negative scale swaps the corners, so they are sorted before the size is taken.
        Vec2 a = f.apply(rlo), b = f.apply(rhi);
        float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        UIElement e;
        e.object = &o;
        // From y up to y down: the upper edge y1 becomes the top. On a screen 1920 high, 100..300
        // becomes y = 1620 with height 200.
        e.rect = {x0, kScreenHeight - y1, x1 - x0, y1 - y0};
        e.scale = {std::abs(f.scale.x), std::abs(f.scale.y)};
        e.clip = clip;
        e.canvas = canvas;
        e.parent = parent;
        // A canvas placed here lies inside another one; only the top-level ones are roots.
        if (auto* c = o.getComponent<Canvas>(); c && c->enabled()) e.modal = c->modal;
        // Taken before the element is added, so it is the element's own index and can be given to
        // its children as their parent. A parent's index is therefore smaller than its children's,
        // which lets climbs end at -1.
        int index = static_cast<int>(out.ui.size());
        // Later modals overwrite earlier ones, leaving the one placed last, which is the
        // frontmost.
        if (e.modal) out.topModal = index;
        out.ui.push_back(e);

        ScreenRect childClip = clip;
        Object* content = nullptr;
        Vec2 shift{0, 0};
        // A scroll view keeps its offset while scrolling is switched off (the map marker's
        // travel): only dragging stops.
        if (auto* sv = o.getComponent<ScrollView>()) {
            // Narrowed to the view within any outer clip, so nested scroll views cut each other's
            // content too.
            childClip = clip.intersect(e.rect);
            // Only this child is shifted; other children of the scroll view stay put. As y points
            // up here, a vertical scroll of 200 lifts the content by 200 and brings up what lay
            // below.
            content = sv->content.get();
            // The offset is measured from the top (or the left) of the content.
            shift = sv->vertical ? Vec2{0, sv->scroll} : Vec2{-sv->scroll, 0};
        }
        // A locked button with a look of its own for that (a padlock) shows only that look.
        if (auto* b = o.getComponent<Button>(); b && !b->interactable && !b->disabledSprite.empty()) return;
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            Object& c = *o.child(i);
            addUI(c, f, rlo, rhi, index, canvas, childClip, &c == content ? shift : Vec2{0, 0});
        }
    }
};

}  // namespace

SceneLayout SceneLayout::build(const World& world) {
    Builder b;
    for (Object* o : world.topLevel()) b.collectWorld(*o);
    // Stable, so items of equal order keep the order of the tree walk.
    std::stable_sort(b.items.begin(), b.items.end(), [](const auto& x, const auto& y) {
        return x.item.sortingOrder < y.item.sortingOrder;
    });
    for (auto& i : b.items) b.out.world.push_back(i.item);
    std::stable_sort(b.canvases.begin(), b.canvases.end(),
                     [](const auto& x, const auto& y) { return x.sortingOrder < y.sortingOrder; });
    // Screen-space canvases cover the whole screen whatever their own transform says.
    for (std::size_t ci = 0; ci < b.canvases.size(); ++ci)
        b.place(*b.canvases[ci].object, Frame{}, {0, 0}, {kScreenWidth, kScreenHeight}, -1,
                static_cast<int>(ci), kFullScreen);
    // `b.out` is a member, not a local variable, so without the move the whole layout would be
    // copied.
    return std::move(b.out);
}

// Null for whatever was not placed: world objects, inactive ones, and the children of a locked
// button that shows its own look. The pointer goes into `ui` and is good only while that list is
// unchanged.
const UIElement* SceneLayout::element(const Object* o) const {
    for (auto& e : ui)
        if (e.object == o) return &e;
    return nullptr;
}

// An element counts as under itself, so a modal canvas passes the test for its own index.
bool SceneLayout::isUnder(std::size_t e, std::size_t ancestor) const {
    for (int i = static_cast<int>(e); i >= 0; i = ui[static_cast<std::size_t>(i)].parent)
        if (static_cast<std::size_t>(i) == ancestor) return true;
    return false;
}

ScreenRect SceneLayout::spriteRect(const SpriteRenderer& s) {
    Vec3 p = s.object().position(), sc = s.object().lossyScale();
    // A mirrored sprite has a negative scale; the absolute value keeps its rectangle's size
    // positive.
    float w = std::abs(s.size.x * sc.x) * kPixelsPerUnit,
          h = std::abs(s.size.y * sc.y) * kPixelsPerUnit;
    Vec2 c = worldToScreen(p);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

// Needs an item with a sprite, not a line. The hop moves only this rectangle: hitTest() goes by
// the collider, which is already at the new place.
ScreenRect SceneLayout::drawnRect(const WorldItem& item, double now) {
    ScreenRect r = spriteRect(*item.sprite);
    if (item.hop) {
        Vec3 d = item.hop->offset(now);
        r.x += d.x * kPixelsPerUnit;
        r.y -= d.y * kPixelsPerUnit;
    }
    return r;
}

namespace {

// With a modal at index 5, elements 0 to 4 take no presses, while the modal, its contents and what
// was placed after it do.
bool takesPresses(const SceneLayout& l, std::size_t i) {
    return l.topModal < 0 || i >= static_cast<std::size_t>(l.topModal);
}

bool under(const UIElement& e, Vec2 p) {
    // The clip keeps the part of an element scrolled out of view from taking presses.
    return e.rect.contains(p) && e.clip.contains(p);
}

// A picture that is all but transparent counts as not there and lets the press through.
bool showsPicture(const Object& o) {
    auto* img = o.getComponent<Image>();
    return img && img->enabled() && img->raycastTarget && img->color.a > 0.01f;
}

}  // namespace

Hit hitTest(const SceneLayout& l, Vec2 p) {
    // The topmost picture, label or control under the point is hit; the press then goes to
    // the nearest control at or above it in the hierarchy (the label of a button presses the
    // button). A picture with no control above it blocks what lies below; a bare label does not.
    for (std::size_t k = l.ui.size(); k-- > 0;) {
        const UIElement& e = l.ui[k];
        if (!takesPresses(l, k) || !under(e, p)) continue;
        Object& o = *e.object;
        auto* text = o.getComponent<Text>();
        bool target = showsPicture(o) || (text && text->enabled()) || o.getComponent<Button>() ||
                      o.getComponent<Toggle>();
        if (!target) continue;
        // A disabled control is passed over and the climb goes on to one further up, whereas an
        // enabled control that is not interactable stops the press.
        for (int i = static_cast<int>(k); i >= 0; i = l.ui[static_cast<std::size_t>(i)].parent) {
            Object& c = *l.ui[static_cast<std::size_t>(i)].object;
            if (auto* b = c.getComponent<Button>(); b && b->enabled())
                return b->interactable ? Hit{Hit::Button, &c} : Hit{Hit::Blocked, &c};
            if (auto* t = c.getComponent<Toggle>(); t && t->enabled())
                return t->interactable ? Hit{Hit::Toggle, &c} : Hit{Hit::Blocked, &c};
        }
        if (showsPicture(o)) return {Hit::Blocked, &o};
    }
    // A press that misses everything in front still belongs to the open modal and does not reach
    // the world behind it.
    if (l.topModal >= 0) return {Hit::Blocked, l.ui[static_cast<std::size_t>(l.topModal)].object};
    Vec3 w = screenToWorld(p);
    Hit best;
    int bestOrder = INT_MIN;
    for (auto& [o, order] : l.colliders) {
        auto* c = o->getComponent<BoxCollider2D>();
        if (!c || !c->isActiveAndEnabled() || !c->contains(w)) continue;
        // On equal orders the later collider wins, as the later sprite is drawn on top: of orders
        // 3, 5 and 5 the last is hit.
        if (best.kind == Hit::None || order >= bestOrder) {
            best = {Hit::World, o};
            bestOrder = order;
        }
    }
    return best;
}

// Unlike hitTest(), this accepts elements with nothing to show or press, so a drag may begin on an
// empty part of a list. If no enabled scroll view lies above the element, the search goes on to
// those behind it.
Object* scrollViewAt(const SceneLayout& l, Vec2 p) {
    for (std::size_t k = l.ui.size(); k-- > 0;) {
        const UIElement& e = l.ui[k];
        if (!takesPresses(l, k) || !under(e, p)) continue;
        for (int i = static_cast<int>(k); i >= 0; i = l.ui[static_cast<std::size_t>(i)].parent) {
            Object& o = *l.ui[static_cast<std::size_t>(i)].object;
            if (auto* sv = o.getComponent<ScrollView>(); sv && sv->enabled()) return &o;
        }
    }
    return nullptr;
}

// Needs no point: the frontmost vertical scroll view that the open modal, if there is one, does
// not shut off.
Object* screenScrollView(const SceneLayout& l) {
    for (std::size_t k = l.ui.size(); k-- > 0;) {
        if (!takesPresses(l, k)) continue;
        Object& o = *l.ui[k].object;
        if (auto* sv = o.getComponent<ScrollView>(); sv && sv->enabled() && sv->vertical) return &o;
    }
    return nullptr;
}

Object* escapeTarget(const SceneLayout& l) {
    auto cancels = [](const Object& o) {
        auto* b = o.getComponent<Button>();
        return b && b->cancel && b->enabled() && b->interactable;
    };
    if (l.topModal >= 0) {
        auto top = static_cast<std::size_t>(l.topModal);
        // The subtree test leaves out elements placed after the modal but outside it. Among
        // several cancel buttons inside, the first in tree order is taken; without a modal it is
        // the last.
        for (std::size_t k = top; k < l.ui.size(); ++k)
            if (l.isUnder(k, top) && cancels(*l.ui[k].object)) return l.ui[k].object;
        // Does not fall back to buttons behind the modal.
        return nullptr;
    }
    for (std::size_t k = l.ui.size(); k-- > 0;)
        if (cancels(*l.ui[k].object)) return l.ui[k].object;
    return nullptr;
}

float maxScroll(const SceneLayout& l, const Object& o) {
    auto* sv = o.getComponent<ScrollView>();
    const UIElement* e = l.element(&o);
    if (!sv || !e) return 0;
    // The rectangle is in screen pixels and contentHeight in the content's own. A view 800 high at
    // scale 0.5 shows 1600 of them, so content of 2000 can scroll by 400. The lower bound avoids
    // dividing by a scale of zero.
    float view = sv->vertical ? e->rect.h / std::max(e->scale.y, 1e-6f)
                              : e->rect.w / std::max(e->scale.x, 1e-6f);
    // contentHeight serves as the length along the scrolling axis, so it is compared with the
    // width when scrolling sideways. Content shorter than the view gives 0.
    return std::max(0.0f, sv->contentHeight - view);
}

// Brings the item to the middle of the view as far as the ends of the content allow. False, with
// the scroll unchanged, when there is no scroll view or either object has no place in the layout.
bool scrollToShow(World& world, Object& o, const Object& item) {
    auto* sv = o.getComponent<ScrollView>();
    if (!sv) return false;
    // Built afresh, because the distance below is added to the present scroll and must be measured
    // with that scroll applied.
    SceneLayout l = SceneLayout::build(world);
    const UIElement* view = l.element(&o);
    const UIElement* e = l.element(&item);
    if (!view || !e) return false;
    // Screen rectangles are already scaled; the offset is in the content's own pixels.
    float scale = sv->vertical ? std::max(view->scale.y, 1e-6f) : std::max(view->scale.x, 1e-6f);
    float off = sv->vertical ? e->rect.centre().y - view->rect.centre().y
                             : e->rect.centre().x - view->rect.centre().x;
    // An item 300 screen pixels below the view's centre at scale 0.5 is 600 content pixels away,
    // so a scroll of 100 becomes 700 before clamping.
    sv->scroll = std::clamp(sv->scroll + off / scale, 0.0f, maxScroll(l, o));
    return true;
}

// Tries the most exact source first: the UI element, then the collider, a sprite, and last the
// bare position. `out` is left untouched when the result is false.
bool screenPosition(const SceneLayout& l, const Object& o, Vec2& out) {
    if (const UIElement* e = l.element(&o)) {
        // The centre of the visible part, so that for an item half scrolled out the point still
        // lies on what can be seen and pressed.
        out = e->clip.intersect(e->rect).centre();
        return true;
    }
    if (!o.activeInHierarchy()) return false;
    if (auto* c = o.getComponent<BoxCollider2D>(); c && c->enabled()) {
        Vec3 centre;
        Vec2 half;
        c->bounds(centre, half);
        out = worldToScreen(centre);
        return true;
    }
    if (auto* s = o.getComponentInChildren<SpriteRenderer>()) {
        out = SceneLayout::spriteRect(*s).centre();
        return true;
    }
    out = worldToScreen(o.position());
    return true;
}

}  // namespace fl
