#include "engine/render/repaint.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace fl {

namespace {

struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        // Hashes the raw bytes of the value, so T must have no padding: stray bytes would give
        // equal steps different keys and repaint them for nothing.
        bytes(&v, sizeof v);
    }
};

// The pixel SDL starts a clip edge at: it scales the reference pixels in double precision and
// rounds down.
int clipPixel(int v, float scale) {
    // Rounding down differs from a plain cast below zero: -3 at scale 0.5 is -1.5 and gives -2,
    // where a cast would give -1.
    return static_cast<int>(std::floor(static_cast<double>(v) * static_cast<double>(scale)));
}

// Software copies land on whole pixels: SDL cuts the scaled position and size down apart, so
// a picture reaching the screen's edge could end a pixel short of it, and one over another a
// pixel or two apart. Rounding the edges themselves keeps them where they belong; the rectangle
// given back is one SDL cuts down to those edges.
SDL_FRect onPixels(const SDL_FRect& d, float sx, float sy) {
    auto edge = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    auto from = [](int p, float s) { return (static_cast<float>(p) + (p > 0 ? 0.5f : -0.5f)) / s; };
    const int x0 = edge(d.x * sx), x1 = edge((d.x + d.w) * sx);
    const int y0 = edge(d.y * sy), y1 = edge((d.y + d.h) * sy);
    return {from(x0, sx), from(y0, sy), (static_cast<float>(x1 - x0) + 0.5f) / sx,
            (static_cast<float>(y1 - y0) + 0.5f) / sy};
}

// Edges that merely touch do not count as an overlap.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

Repainter::Repainter(SDL_Renderer* renderer) {
    setRenderer(renderer);
}

void Repainter::setRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_RendererInfo info;
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                std::strcmp(info.name, "software") == 0;
}

Repainter::~Repainter() {
    // The map holds plain pointers that this class owns, so the renderer must still exist when the
    // repainter goes.
    for (auto& [k, s] : sized_) SDL_DestroyTexture(s.texture);
}

// The new list next_ is left alone, so this may be called between writing a frame down and
// painting it, as long as the steps in it use living textures.
void Repainter::forgetPictures() {
    for (auto& [k, s] : sized_) SDL_DestroyTexture(s.texture);
    sized_.clear();
    last_.clear();
    haveLast_ = false;
}

void Repainter::begin() {
    next_.clear();
}

void Repainter::add(PaintStep s) {
    Hasher h;
    // A texture counts by its address, not by its pixels: a picture redrawn in place keeps its key
    // and would not be noticed as a change.
    h.add(s.texture);
    ScreenRect b;
    if (s.texture) {
        h.add(s.dst), h.add(s.angle), h.add(s.flipX), h.add(s.tint), h.add(s.blend);
        b = {s.dst.x, s.dst.y, s.dst.w, s.dst.h};
        if (s.angle != 0) {
            // A turned picture stays inside the circle around its centre through its corners,
            // whatever the angle. A 30 by 40 picture has r = 25, so its bounds are 50 by 50.
            float r = std::sqrt(s.dst.w * s.dst.w + s.dst.h * s.dst.h) / 2;
            b = {s.dst.x + s.dst.w / 2 - r, s.dst.y + s.dst.h / 2 - r, 2 * r, 2 * r};
        }
    } else {
        if (s.vertices.empty()) return;
        float x0 = s.vertices[0].position.x, x1 = x0, y0 = s.vertices[0].position.y, y1 = y0;
        for (auto& v : s.vertices) {
            // Texture coordinates are left out of the key because triangle lists are drawn without
            // a texture.
            h.add(v.position), h.add(v.color);
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        for (int i : s.indices) h.add(i);
        b = {x0, y0, x1 - x0, y1 - y0};
    }
    h.add(s.clipped);
    if (s.clipped) {
        h.add(s.clip);
        // Narrowing the bounds to the clip keeps a large but mostly clipped step from marking more
        // of the screen than it can touch.
        b = b.intersect({static_cast<float>(s.clip.x), static_cast<float>(s.clip.y),
                         static_cast<float>(s.clip.w), static_cast<float>(s.clip.h)});
    }
    if (b.w <= 0 || b.h <= 0) return;  // paints nothing
    s.bounds = b;
    s.key = h.h;
    next_.push_back(std::move(s));
}

// The screen pixels a clip in reference pixels takes in, every one it touches. SDL itself would
// scale its position and size apart and round both down, which can lose the last row.
Repainter::PixelRect Repainter::clipPixels(const SDL_Rect& c, float sx, float sy, int outW,
                                           int outH) {
    auto lo = [](int v, float s) {
        return static_cast<int>(std::floor(static_cast<double>(v) * static_cast<double>(s)));
    };
    auto hi = [](int v, float s) {
        return static_cast<int>(std::ceil(static_cast<double>(v) * static_cast<double>(s)));
    };
    // The far edge is scaled as an edge, not as a size: x 5 and width 5 at scale 0.5 give pixels 2
    // to 5, where cutting both apart would end at 4. Clamping makes a clip wholly outside the
    // target come out empty.
    return {std::clamp(lo(c.x, sx), 0, outW), std::clamp(lo(c.y, sy), 0, outH),
            std::clamp(hi(c.x + c.w, sx), 0, outW), std::clamp(hi(c.y + c.h, sy), 0, outH)};
}

std::vector<Repainter::PixelRect> Repainter::changedParts(float sx, float sy, int outW,
                                                          int outH) const {
    const std::vector<PixelRect> all{{0, 0, outW, outH}};
    const std::size_t n = last_.size(), m = next_.size();
    // Comparing costs n * m table cells, so very long lists are simply painted whole. The limit
    // also keeps the run lengths within 16 bits: the shorter list can have at most 2000 steps when
    // the product is four million.
    if (n * m > 4'000'000) return all;
    // The longest run of steps both frames share in the same order: a pixel that no other
    // step reaches sees the same steps in the same order, so it keeps its colour.
    std::vector<std::uint16_t> len((n + 1) * (m + 1), 0);
    // at(i, j) is the longest shared run of the tails last_[i..] and next_[j..]. The extra row and
    // column stay zero and stand for an empty tail; filling goes backwards because each cell needs
    // the ones after it.
    auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return len[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = last_[i].key == next_[j].key
                           ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                           : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<PixelRect> parts;
    auto mark = [&](const ScreenRect& b) {
        // Two pixels more on each side: a scaled picture's filtering and rounding reach there.
        PixelRect p{static_cast<int>(std::floor(b.x * sx)) - 2,
                    static_cast<int>(std::floor(b.y * sy)) - 2,
                    static_cast<int>(std::ceil((b.x + b.w) * sx)) + 2,
                    static_cast<int>(std::ceil((b.y + b.h) * sy)) + 2};
        p = {std::max(p.x0, 0), std::max(p.y0, 0), std::min(p.x1, outW), std::min(p.y1, outH)};
        if (p.x0 < p.x1 && p.y0 < p.y1) parts.push_back(p);
    };
    std::size_t i = 0, j = 0;
    // Walks both lists along that longest run and marks each step outside it. With last A B C and
    // next A C D, A matches, B is marked at its old place, C matches and D is marked at its new
    // one. A moved step has a new key, so both its old and new places are marked.
    while (i < n || j < m) {
        if (i < n && j < m && last_[i].key == next_[j].key) {
            ++i, ++j;
        } else if (j >= m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
            mark(last_[i++].bounds);
        } else {
            mark(next_[j++].bounds);
        }
    }
    // Overlapping parts become one; then the pair that wastes least is joined until few are
    // left, since every part costs a pass over the steps.
    auto area = [](const PixelRect& p) {
        return static_cast<long>(p.x1 - p.x0) * static_cast<long>(p.y1 - p.y0);
    };
    auto join = [](const PixelRect& a, const PixelRect& b) {
        return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                         std::max(a.y1, b.y1)};
    };
    // The search starts again after each join, because the grown rectangle may now reach one that
    // was already passed over.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < parts.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < parts.size() && !merged; ++b)
                if (parts[a].x0 <= parts[b].x1 && parts[b].x0 <= parts[a].x1 &&
                    parts[a].y0 <= parts[b].y1 && parts[b].y0 <= parts[a].y1) {
                    parts[a] = join(parts[a], parts[b]);
                    parts.erase(parts.begin() + static_cast<long>(b));
                    merged = true;
                }
    }
    constexpr std::size_t kMostParts = 12;
    while (parts.size() > kMostParts) {
        std::size_t ba = 0, bb = 1;
        long best = -1;
        for (std::size_t a = 0; a < parts.size(); ++a)
            for (std::size_t b = a + 1; b < parts.size(); ++b) {
                // Waste is what the joined rectangle adds beyond the two: two 10 by 10 squares
                // with a gap of 10 between them join to 300 pixels, 100 of them wasted.
                long waste = area(join(parts[a], parts[b])) - area(parts[a]) - area(parts[b]);
                if (best < 0 || waste < best) best = waste, ba = a, bb = b;
            }
        parts[ba] = join(parts[ba], parts[bb]);
        parts.erase(parts.begin() + static_cast<long>(bb));
    }
    long total = 0;
    for (auto& p : parts) total += area(p);
    // Above 60 percent of the target the whole is painted instead, which needs one pass over the
    // steps rather than one for each part.
    if (total * 10 > static_cast<long>(outW) * outH * 6) return all;
    return parts;
}

// A clip rectangle in reference pixels that SDL turns into exactly the target pixels `p`.
bool Repainter::logicalFor(const PixelRect& p, float sx, float sy, SDL_Rect& out) const {
    // Above scale 1 some pixels have no whole reference value: at 1.5 the values 0, 1 and 2 land
    // on 0, 1 and 3, so pixel 2 fails. The few values tried around the guess take up rounding in
    // the division.
    auto find = [](int pixel, float scale, int& value) {
        int guess = static_cast<int>(std::floor(static_cast<double>(pixel) / scale));
        for (int v = guess - 1; v <= guess + 2; ++v)
            if (clipPixel(v, scale) == pixel) {
                value = v;
                return true;
            }
        return false;
    };
    return find(p.x0, sx, out.x) && find(p.y0, sy, out.y) && find(p.x1 - p.x0, sx, out.w) &&
           find(p.y1 - p.y0, sy, out.h);
}

SDL_Texture* Repainter::atDrawnSize(SDL_Texture* t, int w, int h) {
    auto it = sized_.find({t, w, h});
    if (it == sized_.end()) return nullptr;
    // Looking a copy up also marks it as used, which keeps it from the clearing at the end of
    // paint(). Null means the caller draws from the original picture.
    it->second.lastUsed = frame_;
    return it->second.texture;
}

bool Repainter::makeDrawnSizes(float sx, float sy, double seconds) {
    const Uint64 started = SDL_GetPerformanceCounter();
    bool made = false;  // at least one each time, so the frame gets on
    for (auto& s : next_) {
        if (made && seconds > 0 &&
            static_cast<double>(SDL_GetPerformanceCounter() - started) >
                seconds * static_cast<double>(SDL_GetPerformanceFrequency()))
            return false;
        if (!s.texture || s.angle != 0 || s.flipX) continue;
        // As SDL works out the size of the copy.
        const SDL_FRect d = onPixels(s.dst, sx, sy);
        int w = static_cast<int>(d.w * sx), h = static_cast<int>(d.h * sy);
        Uint32 format = 0;
        int tw = 0, th = 0;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192 ||
            SDL_QueryTexture(s.texture, &format, nullptr, &tw, &th) != 0 || (w == tw && h == th))
            continue;
        if (atDrawnSize(s.texture, w, h)) continue;
        SDL_Texture* c = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!c) continue;
        // The same stretch SDL makes of the picture for each scaled copy.
        SDL_SetRenderTarget(renderer_, c);
        SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(s.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(s.texture, 255);
        SDL_RenderCopy(renderer_, s.texture, nullptr, nullptr);
        // The picture is shared: whoever draws it next without setting a mode (the ads) must
        // find it blending, or its transparent parts paint black.
        SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, nullptr);
        sized_[{s.texture, w, h}] = {c, frame_};
        made = true;
    }
    return true;
}

void Repainter::scaleOf(SDL_Texture* target, float& sx, float& sy, int& outW, int& outH) const {
    if (target) {
        SDL_QueryTexture(target, nullptr, nullptr, &outW, &outH);
        sx = static_cast<float>(outW) / kScreenWidth;
        sy = static_cast<float>(outH) / kScreenHeight;
    } else if (areaW_ > 0 && areaH_ > 0) {
        SDL_RenderGetScale(renderer_, &sx, &sy);
        outW = areaW_, outH = areaH_;
    } else {
        SDL_RenderGetScale(renderer_, &sx, &sy);
        outW = static_cast<int>(std::ceil(kScreenWidth * sx));
        outH = static_cast<int>(std::ceil(kScreenHeight * sy));
    }
}

bool Repainter::prepare(SDL_Texture* target, double seconds) {
    if (!software_) return true;
    float sx = 1, sy = 1;
    int outW = 0, outH = 0;
    scaleOf(target, sx, sy, outW, outH);
    return makeDrawnSizes(sx, sy, seconds);
}

bool Repainter::opaquePixels(const PaintStep& s, float sx, float sy, int outW, int outH,
                             PixelRect& out) const {
    if (!software_ || !s.texture || s.blend != SDL_BLENDMODE_NONE || s.angle != 0 || s.flipX)
        return false;
    // The pixels of the copy as draw() places it: SDL scales the place and size in floats and
    // cuts them down, within the clip's pixels (those that paint() gives SDL).
    const SDL_FRect d = onPixels(s.dst, sx, sy);
    const float fx = d.x * sx, fy = d.y * sy, fw = d.w * sx, fh = d.h * sy;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    out = {x0, y0, x0 + static_cast<int>(fw), y0 + static_cast<int>(fh)};
    if (s.clipped) {
        const PixelRect c = clipPixels(s.clip, sx, sy, outW, outH);
        out = {std::max(out.x0, c.x0), std::max(out.y0, c.y0), std::min(out.x1, c.x1),
               std::min(out.y1, c.y1)};
    }
    return out.x0 < out.x1 && out.y0 < out.y1;
}

bool Repainter::covers(const PaintStep& s, const PixelRect& p, float sx, float sy, int outW,
                       int outH) const {
    // A pixel less on each side, should SDL round an edge the other way.
    PixelRect q;
    return opaquePixels(s, sx, sy, outW, outH, q) && q.x0 + 1 <= p.x0 && q.y0 + 1 <= p.y0 &&
           q.x1 - 1 >= p.x1 && q.y1 - 1 >= p.y1;
}

std::vector<Repainter::PixelRect> Repainter::uncovered(const PixelRect& p, float sx, float sy,
                                                       int outW, int outH) const {
    // Opaque pictures side by side in a column (the river's tiles, one under the other) cover
    // a rectangle of the part together: the widest-covering column, in its longest unbroken run.
    struct Band {
        int x0, x1, y0, y1;
    };
    std::vector<Band> bands;
    for (const PaintStep& s : next_) {
        PixelRect q;
        if (!opaquePixels(s, sx, sy, outW, outH, q)) continue;
        q = {std::max(q.x0, p.x0), std::max(q.y0, p.y0), std::min(q.x1, p.x1),
             std::min(q.y1, p.y1)};
        if (q.x0 < q.x1 && q.y0 < q.y1) bands.push_back({q.x0, q.x1, q.y0, q.y1});
    }
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) {
        return std::tie(a.x0, a.x1, a.y0) < std::tie(b.x0, b.x1, b.y0);
    });
    PixelRect best{0, 0, 0, 0};
    long bestArea = 0;
    for (std::size_t i = 0; i < bands.size();) {
        std::size_t j = i;
        int y0 = bands[i].y0, y1 = bands[i].y1;
        auto consider = [&] {
            long area = static_cast<long>(bands[i].x1 - bands[i].x0) * (y1 - y0);
            if (area > bestArea) bestArea = area, best = {bands[i].x0, y0, bands[i].x1, y1};
        };
        for (++j; j < bands.size() && bands[j].x0 == bands[i].x0 && bands[j].x1 == bands[i].x1;
             ++j) {
            if (bands[j].y0 > y1) {  // a gap: the run so far ends there
                consider();
                y0 = bands[j].y0;
            }
            y1 = std::max(y1, bands[j].y1);
        }
        consider();
        i = j;
    }
    // A pixel less on each side, should SDL round an edge the other way: filling a pixel that
    // is painted over anyway costs little, leaving one unfilled would show the last frame.
    best = {best.x0 + 1, best.y0 + 1, best.x1 - 1, best.y1 - 1};
    if (bestArea == 0 || best.x0 >= best.x1 || best.y0 >= best.y1) return {p};
    std::vector<PixelRect> out;
    auto keep = [&](PixelRect r) {
        if (r.x0 < r.x1 && r.y0 < r.y1) out.push_back(r);
    };
    keep({p.x0, p.y0, p.x1, best.y0});
    keep({p.x0, best.y1, p.x1, p.y1});
    keep({p.x0, best.y0, best.x0, best.y1});
    keep({best.x1, best.y0, p.x1, best.y1});
    return out;
}

void Repainter::draw(const PaintStep& s, float sx, float sy) {
    if (!s.texture) {
        SDL_RenderGeometry(renderer_, nullptr, s.vertices.data(),
                           static_cast<int>(s.vertices.size()), s.indices.data(),
                           static_cast<int>(s.indices.size()));
        return;
    }
    SDL_Texture* t = s.texture;
    SDL_FRect d = s.dst;
    if (software_ && s.angle == 0 && !s.flipX) {
        d = onPixels(d, sx, sy);
        if (SDL_Texture* c = atDrawnSize(t, static_cast<int>(d.w * sx), static_cast<int>(d.h * sy)))
            t = c;
    }
    SDL_SetTextureColorMod(t, s.tint.r, s.tint.g, s.tint.b);
    SDL_SetTextureAlphaMod(t, s.tint.a);
    SDL_SetTextureBlendMode(t, s.blend);
    if (s.angle == 0 && !s.flipX)
        SDL_RenderCopyF(renderer_, t, nullptr, &d);
    else
        SDL_RenderCopyExF(renderer_, t, nullptr, &s.dst, s.angle, nullptr,
                          s.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

float Repainter::paint(SDL_Texture* target, bool whole) {
    ++frame_;
    float sx = 1, sy = 1;
    int outW = 0, outH = 0;
    scaleOf(target, sx, sy, outW, outH);
    if (software_) makeDrawnSizes(sx, sy, 0);
    if (target) {
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetScale(renderer_, sx, sy);
    }
    whole = whole || !haveLast_ || sx != lastScaleX_ || sy != lastScaleY_ || outW != lastW_ ||
            outH != lastH_;
    std::vector<PixelRect> parts;
    if (!whole) parts = changedParts(sx, sy, outW, outH);
    // What each part paints, worked out before anything is painted. A part whose clip, or the
    // clip of a clipped picture within it, lands on no exact rectangle of reference pixels
    // (only above the reference size: below it every pixel edge has one) cannot be painted
    // alone without leaving that picture out or painting it unlike the whole frame, so the
    // frame is painted whole.
    struct PartPlan {
        SDL_Rect clip;
        bool fill = false;  // no opaque picture covers the whole part
        std::vector<std::pair<std::size_t, SDL_Rect>> steps;
    };
    std::vector<PartPlan> plans;
    for (std::size_t k = 0; !whole && k < parts.size(); ++k) {
        const PixelRect& p = parts[k];
        PartPlan plan;
        if (!logicalFor(p, sx, sy, plan.clip)) {
            whole = true;
            break;
        }
        const ScreenRect area{static_cast<float>(p.x0) / sx, static_cast<float>(p.y0) / sy,
                              static_cast<float>(p.x1 - p.x0) / sx,
                              static_cast<float>(p.y1 - p.y0) / sy};
        // Under an opaque picture that covers the whole part nothing shows: the part is
        // painted from that one up (the river, repainted as its current moves, hides the
        // ground under it), and not filled first.
        std::size_t from = next_.size();
        while (from > 0 && !covers(next_[from - 1], p, sx, sy, outW, outH)) --from;
        if (from == 0)
            plan.fill = true;
        else
            --from;
        for (std::size_t j = from; j < next_.size(); ++j) {
            const PaintStep& s = next_[j];
            // Two target pixels of margin, as the parts were marked.
            const ScreenRect reach{s.bounds.x - 3 / sx, s.bounds.y - 3 / sy, s.bounds.w + 6 / sx,
                                   s.bounds.h + 6 / sy};
            if (!overlap(reach, area)) continue;
            PixelRect q = p;
            SDL_Rect sc = plan.clip;
            if (s.clipped) {
                const PixelRect c = clipPixels(s.clip, sx, sy, outW, outH);
                q = {std::max(q.x0, c.x0), std::max(q.y0, c.y0), std::min(q.x1, c.x1),
                     std::min(q.y1, c.y1)};
                if (q.x0 >= q.x1 || q.y0 >= q.y1) continue;
                // A clip the whole frame can only approximate is approximated the same way
                // here: the frame is painted whole.
                if (!logicalFor(c, sx, sy, sc)) {
                    whole = true;
                    break;
                }
            }
            if (s.clipped && !logicalFor(q, sx, sy, sc)) {
                whole = true;
                break;
            }
            plan.steps.emplace_back(j, sc);
        }
        plans.push_back(std::move(plan));
    }
    long painted = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (whole) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (!target && areaW_ > 0) {
            // A clear would take the whole screen: the area is filled, to its viewport's edges.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            const SDL_Rect fill{-8, -8, static_cast<int>(kScreenWidth) + 16,
                                static_cast<int>(kScreenHeight) + 16};
            SDL_RenderFillRect(renderer_, &fill);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        } else {
            SDL_RenderClear(renderer_);
        }
        for (auto& s : next_) {
            SDL_Rect sc;
            if (!s.clipped)
                SDL_RenderSetClipRect(renderer_, nullptr);
            else if (logicalFor(clipPixels(s.clip, sx, sy, outW, outH), sx, sy, sc))
                SDL_RenderSetClipRect(renderer_, &sc);
            else
                SDL_RenderSetClipRect(renderer_, &s.clip);
            draw(s, sx, sy);
        }
        painted = static_cast<long>(outW) * outH;
    } else {
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const PixelRect& p = parts[k];
            const PartPlan& plan = plans[k];
            painted += static_cast<long>(p.x1 - p.x0) * (p.y1 - p.y0);
            const SDL_Rect& c = plan.clip;
            SDL_RenderSetClipRect(renderer_, &c);
            if (plan.fill) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                // Only what no opaque picture paints over needs the fill: round the river,
                // the thin strips beside it.
                for (const PixelRect& f : uncovered(p, sx, sy, outW, outH)) {
                    SDL_Rect fc;
                    if (!logicalFor(f, sx, sy, fc)) fc = c;
                    SDL_RenderSetClipRect(renderer_, &fc);
                    SDL_Rect fill{fc.x - 4, fc.y - 4, fc.w + 8, fc.h + 8};
                    SDL_RenderFillRect(renderer_, &fill);
                }
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            }
            for (const auto& [j, sc] : plan.steps) {
                SDL_RenderSetClipRect(renderer_, &sc);
                draw(next_[j], sx, sy);
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target) SDL_SetRenderTarget(renderer_, nullptr);
    lastScaleX_ = sx, lastScaleY_ = sy, lastW_ = outW, lastH_ = outH;
    std::swap(last_, next_);
    next_.clear();
    haveLast_ = true;
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = sized_.erase(it);
        } else {
            ++it;
        }
    }
    return outW > 0 && outH > 0
               ? static_cast<float>(painted) / (static_cast<float>(outW) * static_cast<float>(outH))
               : 0;
}

}  // namespace fl
