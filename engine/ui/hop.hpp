#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace fl {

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

}  // namespace fl
