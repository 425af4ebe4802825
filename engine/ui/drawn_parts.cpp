#include "engine/ui/drawn_parts.hpp"

#include <cstdint>
#include <typeinfo>

#include "engine/core/collider.hpp"
#include "engine/ui/ui.hpp"

namespace fl::drawn {

namespace {

template <class T>
unsigned bitIf(const Component& c) {
    return dynamic_cast<const T*>(&c) ? kindBit<T>() : 0u;
}

unsigned askKinds(const Component& c) {
    return bitIf<Animator>(c) | bitIf<BoxCollider2D>(c) | bitIf<Button>(c) | bitIf<Canvas>(c) |
           bitIf<Hop>(c) | bitIf<Image>(c) | bitIf<LineRenderer>(c) | bitIf<ScrollView>(c) |
           bitIf<SpriteRenderer>(c) | bitIf<Text>(c) | bitIf<Toggle>(c) | bitIf<UIRect>(c);
}

}  // namespace

unsigned kindsOf(const Component& c) {
    // By the address of the type's description: one type may have two such descriptions
    // (from two shared libraries), and then it is simply asked twice. A few dozen component
    // types meet here; a clash only asks again. One table per thread: worlds may be drawn on
    // more than one.
    struct Entry {
        const std::type_info* type = nullptr;
        unsigned kinds = 0;
    };
    constexpr std::size_t kSlots = 256;
    thread_local Entry table[kSlots];
    const std::type_info* type = &typeid(c);
    Entry& e = table[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
    if (e.type != type) e = {type, askKinds(c)};
    return e.kinds;
}

}  // namespace fl::drawn

namespace fl {

namespace {

template <class T>
void keepFirst(T*& slot, unsigned kinds, Component* c) {
    if (!slot && (kinds & drawn::kindBit<T>())) slot = static_cast<T*>(c);
}

}  // namespace

DrawnParts drawnParts(const Object& o) {
    DrawnParts p;
    for (std::size_t i = 0, n = o.componentCount(); i < n; ++i) {
        Component* c = o.component(i);
        const unsigned k = drawn::kindsOf(*c);
        if (!k) continue;
        keepFirst(p.animator, k, c), keepFirst(p.collider, k, c), keepFirst(p.button, k, c);
        keepFirst(p.canvas, k, c), keepFirst(p.hop, k, c), keepFirst(p.image, k, c);
        keepFirst(p.line, k, c), keepFirst(p.scroll, k, c), keepFirst(p.sprite, k, c);
        keepFirst(p.text, k, c), keepFirst(p.toggle, k, c), keepFirst(p.rect, k, c);
    }
    return p;
}

}  // namespace fl
