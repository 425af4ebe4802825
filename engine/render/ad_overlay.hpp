#pragma once
// Draws the house ads (see engine/ui/ad_layout.hpp) over the scene.
#include <SDL.h>

#include "engine/ui/ad_layout.hpp"

namespace fl {

class SceneRenderer;

// Draws the banner and the full-screen ad on the current target, over the scene, with the
// game's house ads and words.
void drawAds(SceneRenderer& scene, SDL_Renderer* renderer, const AdScreen& ads, const HouseAds& houseAds);

}  // namespace fl
