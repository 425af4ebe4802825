#pragma once
// Nine-sliced pictures (frames, panels, buttons): corners keep their size and the edges and
// middle stretch, so one picture fits any box.
#include <SDL.h>

#include <cstddef>
#include <vector>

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

// A 32-bit ARGB picture kept with each run of identical rows stored once (the middle of a
// frame or a panel is one row many times over): the narrowed panel keeps a quarter MiB of its
// megabyte, unpacked only for the moment a size of it is baked.
class PackedPicture {
public:
    PackedPicture() = default;
    // Empty when `argb` is null or not 32-bit ARGB.
    static PackedPicture pack(SDL_Surface* argb);
    // The picture as it was packed; null when empty or no surface can be made.
    OwnedSurface unpack() const;
    bool empty() const { return w_ <= 0; }
    int width() const { return w_; }
    int height() const { return static_cast<int>(rowOf_.size()); }
    std::size_t storedRows() const {
        return w_ > 0 ? rows_.size() / static_cast<std::size_t>(w_) : 0;
    }

private:
    int w_ = 0;
    std::vector<Uint32> rows_;  // the distinct rows, one after another
    std::vector<int> rowOf_;    // for each row of the picture, which stored row it is
};

}  // namespace fl
