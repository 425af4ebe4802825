#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace fl {

class BoxCollider2D;
class Component;
class World;
struct TypeInfo;

// A scene object: name, tag, active flag, transform and ordered children. Children are owned
// by their parent; the scene root (owned by the world) holds the top-level objects.
class Object : public Lived {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    // Active flag and the lifecycle it drives (enable/disable of components, routine stops).
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool pendingDestroy() const { return pendingDestroy_; }

    // Transform. Local values are relative to the parent; world values follow the chain.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(const Vec3& e) { localEuler_ = e; }
    Vec3 position() const;
    void setPosition(const Vec3& world);
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& e);

    // Hierarchy. parent() is null for top-level objects.
    Object* parent() const;
    // Moves this object under `parent` (null: top level), at the end of its children.
    void setParent(Object* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return children_[i].get(); }
    std::vector<Object*> children() const;
    bool isChildOf(const Object* ancestor) const;
    // "A/B/C" below this object; each part names a direct child (first match).
    Object* find(std::string_view path) const;
    // Path from the top level, e.g. "Level/Shore1/Goat".
    std::string path() const;

    // Components.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    std::size_t componentCount() const { return components_.size(); }
    Component* component(std::size_t i) const { return components_[i].get(); }

private:
    friend class World;
    Component* attach(std::unique_ptr<Component> c, const TypeInfo* type);
    std::unique_ptr<Object> takeFromParent();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool pendingDestroy_ = false;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    Vec3 localEuler_{};
    Object* parent_ = nullptr;  // the scene root for top-level objects
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Its first 2D collider, found once when attached: the overlap phase asks every frame.
    BoxCollider2D* collider_ = nullptr;
};

}  // namespace fl
