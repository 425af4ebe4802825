/*
 * Boils down what a picture depends on to one 64-bit number. signatureOf walks the layout's world
 * items, then its UI elements, then the ads, and feeds each value in that order to a Hasher, which
 * carries the running result. Addresses of objects are hashed along with their values, so two
 * signatures can only be compared within one run of the program.
 */
#include "engine/render/scene_state.hpp"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/world.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/drawn_parts.hpp"
#include "engine/ui/ui.hpp"

namespace fl {

namespace {

// Each byte is mixed in with an xor and a multiply, so the order of the add calls counts as much
// as the values.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw memory of the value, so it suits plain numbers, bools and pointers. A struct
    // with padding or a container needs its own overload, as below.
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    // The length goes in first, so "ab" then "c" differs from "a" then "bc".
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const ScreenRect& r) { add(r.x), add(r.y), add(r.w), add(r.h); }
    void add(const Vec3& v) { add(v.x), add(v.y), add(v.z); }
    void animator(const Object& o) { animator(drawnPart<Animator>(o)); }
    void animator(const Animator* a) {
        if (!a) return;
        add(a->state);
        add(a->stateSince);
        for (auto& [k, v] : a->bools) add(k), add(v);
        for (auto& [k, v] : a->ints) add(k), add(v);
        for (auto& [k, v] : a->triggers) add(k), add(v);
    }
};

}  // namespace

SceneSignature signatureOf(const World& world, const SceneLayout& layout, const Object* held) {
    Hasher h;
    h.add(held);
    for (auto& item : layout.world) {
        Object& o = *item.object;
        h.add(&o);
        h.add(o.position());
        h.add(o.lossyScale());
        h.add(o.eulerAngles().z);
        if (auto* s = item.sprite) {
            h.add(s->sprite), h.add(s->color), h.add(s->flipX), h.add(s->size.x), h.add(s->size.y);
        }
        if (auto* l = item.line) {
            h.add(l->color), h.add(l->width);
            for (auto& p : l->points) h.add(p);
        }
        // Animators on the ancestors count too, so a state change on a parent alters the
        // signature.
        for (const Object* p = &o; p; p = p->parent()) h.animator(*p);
    }
    for (auto& e : layout.ui) {
        Object& o = *e.object;
        h.add(&o);
        h.add(e.rect);
        h.add(e.clip);
        const DrawnParts parts = drawnParts(o);
        if (auto* i = parts.image) h.add(i->sprite), h.add(i->color), h.add(i->enabled());
        if (auto* t = parts.text)
            h.add(t->text), h.add(t->font), h.add(t->fontSize), h.add(t->color),
                h.add(t->enabled());
        if (auto* b = parts.button) h.add(b->interactable), h.add(b->pressedAt), h.add(b->sprite);
        if (auto* t = parts.toggle) h.add(t->isOn), h.add(t->interactable);
        h.animator(parts.animator);
    }
    // The ads on screen, to the second of their countdowns.
    AdScreen ads = currentAdScreen(world);
    h.add(ads.bannerVisible), h.add(ads.bannerCreative), h.add(ads.bannerSize.height);
    h.add(static_cast<int>(ads.fullScreen)), h.add(ads.creative), h.add(ads.closable);
    // Rounded up, 4.9 down to 4.1 seconds all give 5, so a countdown changes the signature once a
    // second, not every frame.
    h.add(static_cast<int>(std::ceil(ads.secondsLeft)));
    h.add(houseAds(world).revision);  // their words follow the player's language
    return {h.h};
}

}  // namespace fl
