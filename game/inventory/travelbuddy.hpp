#pragma once
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite_renderer.hpp"

// Shows the player's travel buddy (the character selector's choice) riding along: on a level's
// boat, on the map's marker, in the wardrobe's preview. Purely a picture: the buddy is no
// character, takes no seat and no tap, and no rule sees it.
class travelbuddy : public fl::Component {
public:
    // Editor fields: one of the two, a picture in the world or one on a screen.
    fl::Ref<fl::SpriteRenderer> sprite;
    fl::Ref<fl::Image> image;

    void onEnable() override;
    void onDisable() override;
    void Refresh();
};
