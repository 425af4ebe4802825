#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

// The map marker's picture stands beside the level button the marker is at, on the side
// where it covers no other button nor its stars; between two buttons it slides from one
// side to the other, so a travel along the river stays smooth.
class markerside : public fl::Component {
public:
    // Editor fields: the marker that travels from button to button, the level buttons in map
    // order and, for each, where the picture stands relative to it.
    fl::Ref<fl::Object> marker;
    std::vector<fl::Ref<fl::Object>> buttons;
    std::vector<fl::Vec2> offsets;

    void update() override;
    bool resting() const;

private:
    fl::Vec3 wanted() const;
};
