#pragma once
// The user-interface and display components of the engine: layout rectangles, canvases,
// text, images, buttons, toggles, scroll views, world sprites, animators and line renderers.
// They hold state only; the renderer draws them and the input layer presses them. Each has a
// header of its own: this one brings them all, for the few files that handle every kind (the
// renderer, the input layer, their registration); the others include only what they use.
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/color.hpp"
#include "engine/ui/hop.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/line_renderer.hpp"
#include "engine/ui/placeholder.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_call.hpp"
#include "engine/ui/ui_rect.hpp"
