/*
 * Implements the scene tree: ownership runs down through the child lists, while world values and
 * the effective active state are worked out on request by following parent pointers up. Nothing is
 * cached, so moving a parent needs no update of its children. Changes that affect the lifecycle,
 * such as activation, re-parenting or a new component, are reported to the world, which decides
 * which callbacks to run.
 */
#include "engine/core/object.hpp"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "engine/core/collider.hpp"
#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "engine/data/typeinfo.hpp"

namespace fl {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
    // Ends the token first, so a Ref to this object already reads as empty while its components
    // and children are destroyed.
    endLife();
    components_.clear();
    children_.clear();
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    bool before = activeInHierarchy();
    active_ = active;
    bool after = activeInHierarchy();
    // Under an inactive parent the flag changes but the effective state does not, so the world
    // hears nothing.
    if (before != after) world_->activationChanged(*this, after);
}

Object* Object::parent() const {
    if (!parent_ || parent_ == &world_->sceneRoot()) return nullptr;
    return parent_;
}

Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* p = parent_; p; p = p->parent_) s = s.mul(p->localScale_);
    return s;
}

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    // Rotation plays no part: with the parent at x = 10 and a world scale of 2, a local x of 3
    // gives 16.
    return parent_->position() + parent_->lossyScale().mul(localPosition_);
}

void Object::setPosition(const Vec3& world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    // The inverse of position(). On an axis where the parent's scale is 0, the local value becomes
    // 0.
    localPosition_ = (world - parent_->position()).div(parent_->lossyScale());
}

Vec3 Object::eulerAngles() const {
    Vec3 e = localEuler_;
    // Angles are added axis by axis, not composed as rotations.
    for (const Object* p = parent_; p; p = p->parent_) e = e + p->localEuler_;
    return e;
}

void Object::setEulerAngles(const Vec3& e) {
    localEuler_ = parent_ ? e - parent_->eulerAngles() : e;
}

std::vector<Object*> Object::children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

bool Object::isChildOf(const Object* ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

std::unique_ptr<Object> Object::takeFromParent() {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    assert(it != sib.end());
    // The caller now owns the object and must store it, or it is deleted on return. `parent_`
    // still points to the old parent.
    std::unique_ptr<Object> self = std::move(*it);
    sib.erase(it);
    return self;
}

void Object::setParent(Object* newParent, bool worldPositionStays) {
    if (!newParent) newParent = &world_->sceneRoot();
    // Moving an object under itself or its own descendant would make a cycle that owns itself and
    // cut it off from the scene.
    if (newParent == this || newParent->isChildOf(this)) return;
    if (newParent == parent_) {
        // Re-parenting to the same parent moves the object to the end, as a new child.
        parent_->children_.push_back(takeFromParent());
        return;
    }
    bool before = activeInHierarchy();
    // World values must be read before the move, as they depend on the old parent chain.
    Vec3 wp = position();
    Vec3 ws = lossyScale();
    Vec3 we = eulerAngles();
    std::unique_ptr<Object> self = takeFromParent();
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (worldPositionStays) {
        setPosition(wp);
        localScale_ = ws.div(newParent->lossyScale());
        setEulerAngles(we);
    }
    bool after = activeInHierarchy();
    if (before != after) world_->activationChanged(*this, after);
}

Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" equals "A/B", and an empty path returns this object.
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

Component* Object::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return attach(type.create(), &type);
}

Component* Object::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    if (!type) {
        Component& ref = *c;
        // Looks the type up by the component's dynamic class when the caller gave none.
        type = typeRegistry().find(std::type_index(typeid(ref)));
    }
    c->object_ = this;
    c->type_ = type;
    Component* raw = c.get();
    if (!collider_) collider_ = dynamic_cast<BoxCollider2D*>(raw);
    // The component must be linked and stored before the world is told, because its awake() may
    // run inside that call and look for its siblings.
    components_.push_back(std::move(c));
    world_->componentAttached(*raw);
    return raw;
}

}  // namespace fl
