#pragma once
// Nine-sliced pictures (frames, panels, buttons): corners keep their size and the edges and
// middle stretch, so one picture fits any box.
#include <SDL.h>

#include "engine/render/sdl_owned.hpp"

namespace fl {

// `src` (32-bit ARGB) nine-sliced to w x h pixels with a border of `border` source pixels;
// null when w or h is not positive or no surface can be made.
OwnedSurface nineSlice(SDL_Surface* src, int border, int w, int h);

// A narrower source that nineSlice turns into the same pixels at every size: a picture whose
// middle columns are all alike (a frame or a button stretched sideways) keeps only a few of
// them, since a linear stretch of identical columns gives the same pixels from four as from
// seven hundred. Null when the picture has no such middle, or it differs anywhere.
OwnedSurface narrowSliceSource(SDL_Surface* src, int border);

}  // namespace fl
