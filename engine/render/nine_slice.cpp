/*
 * Stretches bordered pictures to any size and keeps their sources small in memory. nineSlice does
 * the stretching, narrowSliceSource drops repeated middle columns beforehand, and PackedPicture
 * stores repeated neighbouring rows once and restores them on unpack. nineSlice and
 * narrowSliceSource both limit the border through borderOf, so the same border cuts a picture and
 * its narrowed copy in the same places. The narrowing and packing read pixels as 32-bit values and
 * give back nothing for formats other than ARGB8888.
 */
#include "engine/render/nine_slice.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace fl {

namespace {

// The border as drawn: never more than half the picture.
int borderOf(const SDL_Surface* s, int border) {
    // A border of 40 on a 60x100 picture becomes min(40, 30, 50) = 30, so opposite borders cannot
    // overlap.
    return std::min({border, s->w / 2, s->h / 2});
}

}  // namespace

OwnedSurface nineSlice(SDL_Surface* src, int border, int w, int h) {
    if (!src || w <= 0 || h <= 0) return nullptr;
    OwnedSurface out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    const int b = borderOf(src, border);
    // A target smaller than two borders shrinks the corners too: b = 30 and w = 40 give d = 20,
    // which leaves a middle column of width 0, skipped in the loop.
    const int d = std::min({b, w / 2, h / 2});
    const int sx[4] = {0, b, src->w - b, src->w}, sy[4] = {0, b, src->h - b, src->h};
    const int dx[4] = {0, d, w - d, w}, dy[4] = {0, d, h - d, h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect from{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_Rect to{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0)
                SDL_SoftStretchLinear(src, &from, out.get(), &to);
        }
    return out;
}

OwnedSurface narrowSliceSource(SDL_Surface* src, int border) {
    constexpr int kKept = 4;
    if (!src || src->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    const int b = borderOf(src, border);
    // The middle must be wider than twice what is kept, or narrowing saves too little: with b = 20
    // a width of 48 is refused, and 49 becomes 44.
    if (b <= 0 || src->w - 2 * b <= 2 * kKept) return nullptr;
    auto row = [src](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * src->pitch);
    };
    SDL_LockSurface(src);
    bool alike = true;
    for (int y = 0; y < src->h && alike; ++y) {
        const Uint32* r = row(y);
        // Each row is compared only with its own first middle pixel, so rows may differ from one
        // another, as in a vertical gradient.
        alike = std::all_of(r + b + 1, r + src->w - b, [&](Uint32 p) { return p == r[b]; });
    }
    OwnedSurface out;
    if (alike)
        out.reset(
            SDL_CreateRGBSurfaceWithFormat(0, 2 * b + kKept, src->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (out) {
        // Byte counts at 4 bytes a pixel: the left border with the kept middle columns, then the
        // right border.
        const auto left = static_cast<std::size_t>(b + kKept) * 4,
                   right = static_cast<std::size_t>(b) * 4;
        for (int y = 0; y < src->h; ++y) {
            auto* to =
                static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch;
            const auto* from = reinterpret_cast<const Uint8*>(row(y));
            std::memcpy(to, from, left);
            std::memcpy(to + left, from + static_cast<std::size_t>(src->w - b) * 4, right);
        }
    }
    SDL_UnlockSurface(src);
    return out;
}

PackedPicture PackedPicture::pack(SDL_Surface* argb) {
    PackedPicture p;
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0) return p;
    p.w_ = argb->w;
    const auto w = static_cast<std::size_t>(argb->w);
    SDL_LockSurface(argb);
    const Uint32* last = nullptr;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        // Compares with the row just above only, so rows A A B A are stored as A B A with rowOf_ 0
        // 0 1 2. The pointer last refers to the surface's pixels, not to rows_, so growth of the
        // vector cannot invalidate it.
        if (!last || !std::equal(row, row + w, last)) p.rows_.insert(p.rows_.end(), row, row + w);
        last = row;
        p.rowOf_.push_back(static_cast<int>(p.rows_.size() / w) - 1);
    }
    SDL_UnlockSurface(argb);
    p.rows_.shrink_to_fit();
    return p;
}

OwnedSurface PackedPicture::unpack() const {
    if (empty()) return nullptr;
    OwnedSurface out(SDL_CreateRGBSurfaceWithFormat(0, w_, height(), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    const auto w = static_cast<std::size_t>(w_);
    for (int y = 0; y < height(); ++y)
        std::memcpy(
            static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch,
            rows_.data() + static_cast<std::size_t>(rowOf_[static_cast<std::size_t>(y)]) * w,
            w * 4);
    return out;
}

}  // namespace fl
