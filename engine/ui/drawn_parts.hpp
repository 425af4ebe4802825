#pragma once
// The layout, the drawing and the scene's signature look up the same few kinds of component
// (sprites, images, texts, buttons, ...) on every object, every frame. Object::getComponent
// asks each component whether it is of the kind wanted, a cast that compares type names; here
// each component's type is asked once what kinds it is, and the answer is remembered for the
// type, so a look-up costs a glance at each component.
#include <cstddef>
#include <type_traits>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace fl {

class Animator;
class BoxCollider2D;
class Button;
class Canvas;
class Hop;
class Image;
class LineRenderer;
class ScrollView;
class SpriteRenderer;
class Text;
class Toggle;
class UIRect;

namespace drawn {

// One bit per kind of component looked up here.
template <class T>
constexpr unsigned kindBit() {
    if constexpr (std::is_same_v<T, Animator>)
        return 1u << 0;
    else if constexpr (std::is_same_v<T, BoxCollider2D>)
        return 1u << 1;
    else if constexpr (std::is_same_v<T, Button>)
        return 1u << 2;
    else if constexpr (std::is_same_v<T, Canvas>)
        return 1u << 3;
    else if constexpr (std::is_same_v<T, Hop>)
        return 1u << 4;
    else if constexpr (std::is_same_v<T, Image>)
        return 1u << 5;
    else if constexpr (std::is_same_v<T, LineRenderer>)
        return 1u << 6;
    else if constexpr (std::is_same_v<T, ScrollView>)
        return 1u << 7;
    else if constexpr (std::is_same_v<T, SpriteRenderer>)
        return 1u << 8;
    else if constexpr (std::is_same_v<T, Text>)
        return 1u << 9;
    else if constexpr (std::is_same_v<T, Toggle>)
        return 1u << 10;
    else if constexpr (std::is_same_v<T, UIRect>)
        return 1u << 11;
    else
        static_assert(sizeof(T) == 0, "not a kind looked up here");
}

// The kinds above that `c` is (a type derived from one counts as it).
unsigned kindsOf(const Component& c);

}  // namespace drawn

// As o.getComponent<T>() for the kinds above: the first component that is a T, or null.
template <class T>
T* drawnPart(const Object& o) {
    for (std::size_t i = 0, n = o.componentCount(); i < n; ++i) {
        Component* c = o.component(i);
        if (drawn::kindsOf(*c) & drawn::kindBit<T>()) return static_cast<T*>(c);
    }
    return nullptr;
}

// Every kind above that an object has, the first of each, from one pass over its components:
// for code that asks one object for several kinds.
struct DrawnParts {
    Animator* animator = nullptr;
    BoxCollider2D* collider = nullptr;
    Button* button = nullptr;
    Canvas* canvas = nullptr;
    Hop* hop = nullptr;
    Image* image = nullptr;
    LineRenderer* line = nullptr;
    ScrollView* scroll = nullptr;
    SpriteRenderer* sprite = nullptr;
    Text* text = nullptr;
    Toggle* toggle = nullptr;
    UIRect* rect = nullptr;
};
DrawnParts drawnParts(const Object& o);

}  // namespace fl
