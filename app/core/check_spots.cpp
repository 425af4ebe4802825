#include "app/core/check_spots.hpp"

#include <cmath>

#include "engine/core/collider.hpp"
#include "engine/core/object.hpp"

namespace fl {

namespace {

// The area a finger presses to tap the character: its collider, else its place alone.
void area(const Object& o, Vec3& centre, Vec2& half) {
    if (auto* c = o.getComponent<BoxCollider2D>()) {
        c->bounds(centre, half);
        return;
    }
    centre = o.position();
    half = {0.01f, 0.01f};
}

}  // namespace

void SpotWatch::look(const std::vector<Ref<Object>>& characters) {
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Object* a = characters[i].get();
        if (!a || !a->parent()) continue;
        for (std::size_t k = i + 1; k < characters.size(); ++k) {
            const Object* b = characters[k].get();
            // Seats are the boat's to keep apart; only the banks are laid out by hand.
            if (!b || b->parent() != a->parent()) continue;
            if (overlap(*a, *b)) clash(*a, *b);
        }
    }
}

void SpotWatch::clash(const Object& a, const Object& b) {
    clashes_.insert(a.name() + " and " + b.name() + " overlap on " + a.parent()->name());
}

bool SpotWatch::overlap(const Object& a, const Object& b) {
    Vec3 ca, cb;
    Vec2 ha, hb;
    area(a, ca, ha);
    area(b, cb, hb);
    return std::abs(ca.x - cb.x) < ha.x + hb.x && std::abs(ca.y - cb.y) < ha.y + hb.y;
}

void SpotWatch::report(std::vector<std::string>& faults) const {
    for (auto& c : clashes_) faults.push_back("characters on one spot: " + c);
}

}  // namespace fl
