#include "engine/render/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/ad_overlay.hpp"
#include "engine/render/nine_slice.hpp"
#include "engine/render/picture_file.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/ui.hpp"

namespace fl {

// ---- pictures ------------------------------------------------------------------------------

SDL_Texture* TextureCache::sliced(const std::string& path, int border, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    std::string key = path + "@" + std::to_string(w) + "x" + std::to_string(h);
    if (auto it = baked_.find(key); it != baked_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    if (!sliceSource(path)) return nullptr;
    OwnedSurface src = sources_[path].unpack();
    ++made_;
    OwnedSurface out = nineSlice(src.get(), border, w, h);
    src.reset();
    if (!out) return nullptr;
    OwnedTexture t(SDL_CreateTextureFromSurface(renderer_, out.get()));
    if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return (baked_[key] = {std::move(t), frame_}).texture.get();
}

void TextureCache::endFrame() {
    ++frame_;
    // Pictures read ahead that were never drawn after all.
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Only finished reads are dropped, because destroying a future from std::async waits for
        // its thread and would stall the frame. A deferred read never reports ready and stays
        // until get() takes it.
        if (frame_ - it->second.requested > 600 &&
            it->second.decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // A small cache is left alone; from 64 bakes on, those unused for more than 120 frames go.
    if (baked_.size() < 64) return;
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            // draw() compares this count with the last one it saw: a freed texture's address may
            // come back for another picture, which the repainter could not tell apart.
            ++freed_;
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// The widest band of fully opaque columns or the tallest band of fully opaque rows, whichever
// covers more, as shares of the picture's size.
ScreenRect opaqueBand(SDL_Surface* s) {
    if (s->w <= 0 || s->h <= 0) return {};
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !SDL_HasColorKey(s) &&
        !SDL_ISPIXELFORMAT_INDEXED(s->format->format))
        return {0, 0, 1, 1};
    // Most pictures are read as ARGB already: a converted copy would double them for a moment.
    OwnedSurface owned;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888)
        owned.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_Surface* argb = owned ? owned.get() : s;
    if (!argb) return {};
    std::vector<char> colOpaque(static_cast<std::size_t>(argb->w), 1);
    std::vector<char> rowOpaque(static_cast<std::size_t>(argb->h), 1);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                    y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 255) {
                colOpaque[static_cast<std::size_t>(x)] = 0;
                rowOpaque[static_cast<std::size_t>(y)] = 0;
            }
    }
    SDL_UnlockSurface(argb);
    auto longest = [](const std::vector<char>& v, int& from, int& len) {
        from = len = 0;
        for (int i = 0, run = 0; i < static_cast<int>(v.size()); ++i) {
            run = v[static_cast<std::size_t>(i)] ? run + 1 : 0;
            if (run > len) len = run, from = i - run + 1;
        }
    };
    int cx, cw, ry, rh;
    longest(colOpaque, cx, cw);
    longest(rowOpaque, ry, rh);
    float W = static_cast<float>(argb->w), H = static_cast<float>(argb->h);
    if (cw == 0 && rh == 0) return {};
    if (static_cast<float>(cw) * H >= static_cast<float>(rh) * W)
        return {static_cast<float>(cx) / W, 0, static_cast<float>(cw) / W, 1};
    return {0, static_cast<float>(ry) / H, 1, static_cast<float>(rh) / H};
}

}  // namespace

ScreenRect TextureCache::opaquePart(const std::string& path) const {
    // Empty for a picture get() has not turned into a texture yet, so callers ask get() first.
    // Empty is the careful answer, since then nothing is taken as hidden behind it.
    auto it = opaque_.find(path);
    return it == opaque_.end() ? ScreenRect{} : it->second;
}

namespace {

// Reading and decoding a picture file touches no renderer, so it may run on another thread.
// `border` > 0: the source of nine-sliced bakes, which need 32-bit pixels; it is kept
// narrowed (narrowSliceSource) and packed, and no texture of the whole picture is made.
TextureCache::Decoded decodePicture(const std::vector<std::filesystem::path>& dirs,
                                    const std::string& path, int border) {
    TextureCache::Decoded d;
    d.absent = true;
    std::error_code ec;
    for (auto& dir : dirs) {
        {
            auto file = dir / (path + ".png");
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            d.absent = std::filesystem::file_size(file, ec) == 0;
            std::string error;
            d.surface = loadPicture(file, error);
            if (d.surface && border > 0) {
                if (d.surface->format->format != SDL_PIXELFORMAT_ARGB8888)
                    d.surface.reset(
                        SDL_ConvertSurfaceFormat(d.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
                if (d.surface)
                    if (OwnedSurface narrow = narrowSliceSource(d.surface.get(), border))
                        d.surface = std::move(narrow);
                d.sliceSource = PackedPicture::pack(d.surface.get());
                d.surface.reset();
                if (!d.sliceSource.empty()) return d;
            } else if (d.surface) {
                d.opaque = opaqueBand(d.surface.get());
                return d;
            }
            d.errors.push_back("render: cannot load " + file.string() + ": " + error);
        }
    }
    return d;
}

// The texture of a decoded picture. The software renderer's texture is a surface of its own:
// the picture's pixels go straight into it, without the converted copy of the whole picture
// SDL_CreateTextureFromSurface makes on the way (4 MiB for the map, at the start's peak).
SDL_Texture* uploadPicture(SDL_Renderer* renderer, SDL_Surface* picture) {
    SDL_RendererInfo info;
    const Uint32 from = picture->format->format;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(from) || SDL_HasColorKey(picture);
    const Uint32 to = alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    bool direct = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                  std::string(info.name) == "software" && !SDL_HasColorKey(picture) &&
                  !SDL_ISPIXELFORMAT_INDEXED(from);
    if (direct) {
        direct = false;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            direct = direct || info.texture_formats[i] == to;
    }
    if (!direct) return SDL_CreateTextureFromSurface(renderer, picture);
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, to, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
        if (tex) SDL_DestroyTexture(tex);
        return SDL_CreateTextureFromSurface(renderer, picture);
    }
    SDL_LockSurface(picture);
    const int converted = SDL_ConvertPixels(picture->w, picture->h, from, picture->pixels,
                                            picture->pitch, to, pixels, pitch);
    SDL_UnlockSurface(picture);
    SDL_UnlockTexture(tex);
    if (converted != 0) {
        SDL_DestroyTexture(tex);
        return SDL_CreateTextureFromSurface(renderer, picture);
    }
    return tex;
}

}  // namespace

bool TextureCache::prefetch(const std::string& path) {
    if (path.empty() || loaded(path)) return false;
    if (auto it = pending_.find(path); it != pending_.end())
        return it->second.decoded.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr auto how = std::launch::deferred;  // no threads: read when first drawn
#else
    constexpr auto how = std::launch::async;
#endif
    pending_.emplace(
        path, Pending{std::async(how, decodePicture, dirs_, path, sliceBorder(path)), frame_});
    return how == std::launch::async;
}

void TextureCache::setArriving(bool on) {
    // Reads begun before the pictures came may have found nothing: they are begun again.
    if (arriving_ && !on) pending_.clear();
    arriving_ = on;
}

TextureCache::Decoded TextureCache::take(const std::string& path, int border) {
    Decoded d;
    if (auto it = pending_.find(path); it != pending_.end()) {
        d = it->second.decoded.get();
        pending_.erase(it);
    } else {
        d = decodePicture(dirs_, path, border);
    }
    if (waiting(d)) return d;
    for (auto& e : d.errors) processLog().write(e);
    return d;
}

bool TextureCache::waiting(const Decoded& d) {
    // A picture still on its way is neither cached nor reported missing: it is asked for again.
    if (d.surface || !d.sliceSource.empty() || !d.absent || !arriving_) return false;
    ++waits_;
    return true;
}

bool TextureCache::sliceSource(const std::string& path) {
    if (auto it = sources_.find(path); it != sources_.end()) return !it->second.empty();
    const int border = sliceBorder(path);
    if (border <= 0) return false;
    Decoded d = take(path, border);
    if (waiting(d)) return false;
    ++made_;
    return !(sources_[path] = std::move(d.sliceSource)).empty();
}

SDL_Texture* TextureCache::get(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    // What is read ahead of a nine-sliced picture is its narrowed source: the whole is read
    // afresh for a texture of it.
    Decoded d;
    if (sliceBorder(path) > 0) {
        d = decodePicture(dirs_, path, 0);
        if (waiting(d)) return nullptr;
        for (auto& e : d.errors) processLog().write(e);
    } else {
        d = take(path, 0);
        if (waiting(d)) return nullptr;
    }
    OwnedTexture tex;
    if (d.surface) {
        tex.reset(uploadPicture(renderer_, d.surface.get()));
        if (!tex)
            processLog().write(std::string("render: cannot make a texture of ") + path + ": " +
                               SDL_GetError());
    }
    ++made_;
    if (tex) {
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
        opaque_[path] = d.opaque;
        if (d.opaque.w >= 1 && d.opaque.h >= 1) wholeOpaque_.insert(tex.get());
    }
    return (textures_[path] = std::move(tex)).get();
}

int TextureCache::sliceBorder(const std::string& path) {
    if (!slicesRead_) {
        slicesRead_ = true;
        std::error_code ec;
        for (auto& d : dirs_) {
            auto f = d / "art/slices.json";
            if (!std::filesystem::is_regular_file(f, ec)) continue;
            std::ifstream in(f);
            auto j = nlohmann::json::parse(in, nullptr, false);
            if (!j.is_object()) {
                processLog().write("render: " + f.string() + " is not a JSON object of picture: border");
                continue;
            }
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.value().is_number_integer() && !slices_.count(it.key()))
                    slices_[it.key()] = it.value().get<int>();
        }
    }
    auto it = slices_.find(path);
    return it == slices_.end() ? 0 : it->second;
}

// ---- drawing helpers -----------------------------------------------------------------------

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

SDL_Color rgba(int r, int g, int b, int a = 255) {
    return {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
            static_cast<Uint8>(a)};
}
// Clamped before the conversion, since a value outside the byte would wrap round; 0.5 becomes
// 127.5 and rounds to 128.
Uint8 unit(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color toSdl(const Color& c) {
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}
// Brightness and alpha have factors of their own: k leaves alpha alone, and a channel pushed
// beyond full stays at 255.
SDL_Color scaled(SDL_Color c, float k, float alpha = 1) {
    return {unit(c.r / 255.0f * k), unit(c.g / 255.0f * k), unit(c.b / 255.0f * k),
            unit(c.a / 255.0f * alpha)};
}
SDL_Color mix(SDL_Color a, SDL_Color b, float t) {
    // t must lie between 0 and 1, as nothing here clamps the result to a byte. From 100 to 200 at
    // 0.25 it gives 125.
    auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
SDL_Color multiply(SDL_Color a, SDL_Color b) {
    // 255 leaves the other value as it is, and the division rounds down: 200 * 128 / 255 gives
    // 100.
    auto m = [](Uint8 x, Uint8 y) { return static_cast<Uint8>(x * y / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

std::string lastPart(const std::string& path) {
    auto s = path.find_last_of('/');
    std::string n = s == std::string::npos ? path : path.substr(s + 1);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// A steady colour for a name, so a missing picture always shows the same placeholder.
SDL_Color colourOf(const std::string& name) {
    static const SDL_Color palette[] = {
        rgba(239, 108, 87),  rgba(250, 176, 62),  rgba(112, 190, 96), rgba(77, 166, 216),
        rgba(151, 117, 214), rgba(232, 112, 160), rgba(64, 182, 172), rgba(196, 140, 92)};
    std::uint32_t h = 2166136261u;
    // The hash depends on the bytes of the name and their order alone, so the colour is the same
    // in every run.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return palette[h % (sizeof palette / sizeof palette[0])];
}

// Writes the frame down as painting steps; the repainter paints what changed.
struct Painter {
    Repainter& out;
    // The clip now in force. It is copied into each step as it is written, so changing it later
    // does not touch steps already handed over.
    bool clipped = false;
    SDL_Rect clipRect{};

    void clip(const SDL_Rect* c) {
        clipped = c != nullptr;
        if (c) clipRect = *c;
    }
    void geometry(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
        if (v.empty()) return;
        PaintStep s;
        s.vertices = v;
        s.indices = idx;
        s.clipped = clipped;
        s.clip = clipRect;
        out.add(std::move(s));
    }
    static SDL_Vertex vert(float x, float y, SDL_Color c) { return {{x, y}, c, {0, 0}}; }

    void rect(const ScreenRect& a, SDL_Color c) { rect(a, c, c); }
    void rect(const ScreenRect& a, SDL_Color top, SDL_Color bottom) {
        // Two triangles share the diagonal from top left to bottom right; the renderer blends the
        // corner colours, which makes the vertical shading.
        geometry({vert(a.x, a.y, top), vert(a.x + a.w, a.y, top),
                  vert(a.x + a.w, a.y + a.h, bottom), vert(a.x, a.y + a.h, bottom)},
                 {0, 1, 2, 0, 2, 3});
    }
    // A convex outline filled as a fan around its centre, shaded from top to bottom.
    void convex(const std::vector<Vec2>& pts, SDL_Color top, SDL_Color bottom) {
        // Fewer than three points enclose nothing. The fan starts at the average of the points,
        // which lies inside only when the outline is convex; a dented outline could be filled
        // outside its edge.
        if (pts.size() < 3) return;
        float y0 = pts[0].y, y1 = pts[0].y, cx = 0, cy = 0;
        for (auto& p : pts) {
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
            cx += p.x;
            cy += p.y;
        }
        cx /= static_cast<float>(pts.size());
        cy /= static_cast<float>(pts.size());
        auto shade = [&](float y) {
            // A flat outline has no height to divide by and takes the top colour.
            return y1 > y0 ? mix(top, bottom, (y - y0) / (y1 - y0)) : top;
        };
        std::vector<SDL_Vertex> v{vert(cx, cy, shade(cy))};
        std::vector<int> idx;
        for (auto& p : pts) v.push_back(vert(p.x, p.y, shade(p.y)));
        int n = static_cast<int>(pts.size());
        for (int i = 0; i < n; ++i) {
            idx.push_back(0);
            idx.push_back(1 + i);
            // The remainder closes the fan: with four points the triangles are 0 1 2, 0 2 3, 0 3 4
            // and 0 4 1.
            idx.push_back(1 + (i + 1) % n);
        }
        geometry(v, idx);
    }
    static std::vector<Vec2> roundRectPoints(const ScreenRect& a, float radius) {
        // Held to half the shorter side, so opposite corners meet at most and do not cross; a very
        // large radius gives rounded ends.
        radius = std::max(0.0f, std::min({radius, a.w / 2, a.h / 2}));
        std::vector<Vec2> pts;
        const Vec2 centres[4] = {{a.x + a.w - radius, a.y + radius},
                                 {a.x + a.w - radius, a.y + a.h - radius},
                                 {a.x + radius, a.y + a.h - radius},
                                 {a.x + radius, a.y + radius}};
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k <= 6; ++k) {
                // Each corner is a quarter circle in seven points, 15 degrees apart. The first, at
                // the top right, runs from -90 to 0 degrees, which is clockwise as y grows
                // downwards. The straight sides come from joining one corner's last point to the
                // next one's first.
                float ang = (-90 + corner * 90 + k * 15) * kPi / 180;
                pts.push_back({centres[corner].x + radius * std::cos(ang),
                               centres[corner].y + radius * std::sin(ang)});
            }
        return pts;
    }
    void roundRect(const ScreenRect& a, float radius, SDL_Color top, SDL_Color bottom) {
        convex(roundRectPoints(a, radius), top, bottom);
    }
    void circle(Vec2 c, float radius, SDL_Color col) { ellipse(c, radius, radius, col, col); }
    void ellipse(Vec2 c, float rx, float ry, SDL_Color top, SDL_Color bottom) {
        std::vector<Vec2> pts;
        for (int k = 0; k < 40; ++k) {
            float a = static_cast<float>(k) * 2 * kPi / 40;
            pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
        convex(pts, top, bottom);
    }
    void line(Vec2 a, Vec2 b, float width, SDL_Color c) {
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // Points this close together give no direction, and dividing by their distance would blow
        // the offsets up.
        if (len < 1e-3f) return;
        // The offset stands at right angles to the line and is half the width long: from (0, 0) to
        // (10, 0) with width 4 it is (0, 2), so the strip runs from y -2 to 2.
        float nx = -dy / len * width / 2, ny = dx / len * width / 2;
        geometry({vert(a.x + nx, a.y + ny, c), vert(b.x + nx, b.y + ny, c),
                  vert(b.x - nx, b.y - ny, c), vert(a.x - nx, a.y - ny, c)},
                 {0, 1, 2, 0, 2, 3});
    }
    void star(Vec2 c, float outer, SDL_Color top, SDL_Color bottom) {
        // Built apart from convex() because a star is dented, but every point can be seen from its
        // centre, so a fan still fills it. Points alternate between the full radius and 0.45 of
        // it, 36 degrees apart, starting with a tip at the top.
        std::vector<SDL_Vertex> v{vert(c.x, c.y, mix(top, bottom, 0.5f))};
        std::vector<int> idx;
        for (int k = 0; k < 10; ++k) {
            float rad = k % 2 == 0 ? outer : outer * 0.45f;
            float a = (-90 + k * 36) * kPi / 180;
            float y = c.y + rad * std::sin(a);
            v.push_back(vert(c.x + rad * std::cos(a), y,
                             mix(top, bottom, (y - (c.y - outer)) / (2 * outer))));
        }
        for (int k = 0; k < 10; ++k) {
            idx.push_back(0);
            idx.push_back(1 + k);
            idx.push_back(1 + (k + 1) % 10);
        }
        geometry(v, idx);
    }
    void texture(SDL_Texture* t, const ScreenRect& a, double angle, bool flipX, SDL_Color tint,
                 bool opaque = false) {
        PaintStep s;
        s.texture = t;
        s.dst = {a.x, a.y, a.w, a.h};
        s.angle = angle;
        s.flipX = flipX;
        s.tint = tint;
        // Blending an opaque picture gives the same pixels as copying it, only slower.
        s.blend = opaque && tint.a == 255 && angle == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        s.clipped = clipped;
        s.clip = clipRect;
        out.add(std::move(s));
    }
};

ScreenRect scaleAbout(const ScreenRect& a, Vec2 c, float s) {
    // The point c stays where it is: a span from 0 to 100 scaled by 0.9 about 50 becomes 5 to 95.
    return {c.x + (a.x - c.x) * s, c.y + (a.y - c.y) * s, a.w * s, a.h * s};
}
ScreenRect fitInside(const ScreenRect& box, float w, float h) {
    // A size of zero gives no proportions to keep, so the whole box is used. Otherwise the tighter
    // direction decides: a 50 by 50 picture in a 200 by 100 box is scaled by 2 and centred, with
    // 50 free on each side.
    if (w <= 0 || h <= 0) return box;
    float k = std::min(box.w / w, box.h / h);
    return {box.x + (box.w - w * k) / 2, box.y + (box.h - h * k) / 2, w * k, h * k};
}

// The press look of a control: a quick dip in size after it was pressed or its "click"
// animation started.
float pulseScale(double since) {
    // pressAge() gives -1 for a control that was not pressed, which ends here as normal size.
    // Within the pulse half a sine wave takes the size from 1 down to 0.9 and back to 1, so there
    // is no jump at either end.
    if (since < 0 || since > kPressPulseSeconds) return 1;
    return 1 - 0.1f * static_cast<float>(std::sin(std::numbers::pi * since / kPressPulseSeconds));
}

double pressAge(const Object& o, double now) {
    double age = -1;
    if (auto* b = o.getComponent<Button>(); b && b->pressedAt >= 0) age = now - b->pressedAt;
    // When both a press and a click animation are known, the more recent one counts, so a new
    // press starts the pulse afresh.
    if (auto* a = o.getComponent<Animator>(); a && a->state == "click") {
        double s = now - a->stateSince;
        if (s >= 0 && (age < 0 || s < age)) age = s;
    }
    return age;
}

// A control whose look is a picture of its own children (an icon) gets no stand-in look.
bool pictureBelow(const Object& o) {
    // Only direct children are looked at, and just those that are switched on with an enabled
    // picture.
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        auto* img = o.child(i)->getComponent<Image>();
        if (img && img->enabled() && o.child(i)->activeSelf()) return true;
    }
    return false;
}

Animator* animatorOf(const Object& o) {
    // The nearest enabled animator at or above the object drives it, so a picture that is a child
    // of an animated object follows its cues.
    for (const Object* p = &o; p; p = p->parent())
        if (auto* a = p->getComponent<Animator>(); a && a->enabled()) return a;
    return nullptr;
}

// How long ago a cue began to show (0 for a bool or an integer that holds), or -1 when it
// does not show.
double cueAge(const Animator& a, const AnimatorCue& cue, double now) {
    switch (cue.kind) {
        case AnimatorCue::Kind::Bool:
            return a.getBool(cue.parameter) ? 0 : -1;
        case AnimatorCue::Kind::Integer:
            return a.getInteger(cue.parameter) == cue.value ? 0 : -1;
        case AnimatorCue::Kind::Trigger:
            // A trigger shows for kTriggerCueSeconds after it was set. Before that moment, after
            // it, or when it was never set, the cue does not show.
            if (auto it = a.triggers.find(cue.parameter); it != a.triggers.end()) {
                double age = now - it->second;
                if (age >= 0 && age < kTriggerCueSeconds) return age;
            }
            return -1;
    }
    return -1;
}

bool hasBadge(const AnimatorCue& cue) {
    return !cue.badge.empty() || !cue.mark.empty();
}

}  // namespace

// ---- the scene -----------------------------------------------------------------------------

struct SceneRenderer::Impl {
    SceneRenderer& self;
    Painter paint;
    // Set once at the start of drawScene(), so every picture of a frame moves by the same moment.
    double now = 0;
    std::vector<std::filesystem::path> dirs;
    // Set by draw() before drawScene(), for flow(), which divides by it; draw() keeps it above
    // zero.
    float pixels = 1;  // screen pixels to a reference pixel

    void setClip(const ScreenRect& c) {
        // A clip that takes in the whole screen is dropped, so a step's key does not depend on
        // which of the two ways its clip was given.
        if (c.x <= 0 && c.y <= 0 && c.w >= kScreenWidth && c.h >= kScreenHeight) {
            paint.clip(nullptr);
            return;
        }
        SDL_Rect r{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                   static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
        paint.clip(&r);
    }

    void sky() { paint.rect(kFullScreen, rgba(126, 196, 240), rgba(214, 238, 250)); }

    // ---- what can be seen ----

    // The opaque rectangles of what is drawn later than the thing asked about. Each is taken
    // in by two pixels (except at the screen's edges), so edge pixels that a scaled picture
    // only partly covers never count as hidden.
    struct Cover {
        std::vector<ScreenRect> rects;

        void add(const ScreenRect& r) {
            if (r.empty()) return;
            constexpr float in = 2, out = 16;
            // At a screen edge the cover is pushed 16 beyond it: a picture from 0 to 1080 counts
            // as -16 to 1096, while one from 100 to 300 counts as 102 to 298. Without that,
            // full-screen pictures could never hide what lies at the edge.
            float x0 = r.x <= 0 ? -out : r.x + in, y0 = r.y <= 0 ? -out : r.y + in;
            float x1 = r.x + r.w >= kScreenWidth ? kScreenWidth + out : r.x + r.w - in;
            float y1 = r.y + r.h >= kScreenHeight ? kScreenHeight + out : r.y + r.h - in;
            // Small pictures hide little and would only make the test slower.
            if (x1 - x0 < 48 || y1 - y0 < 48) return;
            rects.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        bool hides(const ScreenRect& b) const {
            // Asks for one pixel more on each side to allow for smoothing. What lies wholly off
            // the screen counts as hidden.
            ScreenRect on = ScreenRect{b.x - 1, b.y - 1, b.w + 2, b.h + 2}.intersect(kFullScreen);
            return on.empty() || covered(on, 0);
        }
        bool covered(const ScreenRect& b, std::size_t from) const {
            // Takes the first cover that meets b, cuts it out and asks the same of each piece
            // left. Covers before `from` need no second look: they either missed the larger piece,
            // and so miss its parts, or were already cut out of it.
            const float bx1 = b.x + b.w, by1 = b.y + b.h;
            for (std::size_t i = from; i < rects.size(); ++i) {
                const ScreenRect& o = rects[i];
                const float ox1 = o.x + o.w, oy1 = o.y + o.h;
                if (o.x >= bx1 || ox1 <= b.x || o.y >= by1 || oy1 <= b.y) continue;
                // What this one leaves of b must be covered by the others.
                ScreenRect rest[4];
                int n = 0;
                // The side pieces run only between my0 and my1, so they share no area with the
                // strips above and below. A cover over the upper 60 rows of a 100-row box leaves a
                // single strip, rows 60 to 100.
                float my0 = std::max(b.y, o.y), my1 = std::min(by1, oy1);
                if (o.y > b.y) rest[n++] = {b.x, b.y, b.w, o.y - b.y};
                if (oy1 < by1) rest[n++] = {b.x, oy1, b.w, by1 - oy1};
                if (o.x > b.x) rest[n++] = {b.x, my0, o.x - b.x, my1 - my0};
                if (ox1 < bx1) rest[n++] = {ox1, my0, bx1 - ox1, my1 - my0};
                for (int k = 0; k < n; ++k)
                    if (!covered(rest[k], i + 1)) return false;
                return true;
            }
            // No cover touches the piece, so it is hidden only if there is nothing of it.
            return b.empty();
        }
    };

    static ScreenRect placed(const ScreenRect& part, const ScreenRect& a, bool flipX) {
        if (part.empty()) return {};
        // Flipping mirrors the part inside the picture: a part from 0.2 to 0.5 is drawn from 0.5
        // to 0.8.
        float u = flipX ? 1 - part.x - part.w : part.x;
        return {a.x + u * a.w, a.y + part.y * a.h, part.w * a.w, part.h * a.h};
    }

    // Where a world picture may paint: hops, shakes and mood badges reach beyond its box.
    ScreenRect worldBounds(const WorldItem& item) const {
        // A line has no box to test, so it is left out only when the whole screen is covered.
        if (!item.sprite) return kFullScreen;
        ScreenRect a = SceneLayout::drawnRect(item, now);
        // Too large only costs a picture drawn for nothing, while too small would leave out one
        // that shows. For a turned picture half the longer side is enough at any angle: 300 by 100
        // turned a quarter reaches 100 above its box, and 150 is allowed.
        float grow = 0;
        if (animatorOf(*item.object))
            grow = std::max(a.w, a.h) * 0.2f + 360;
        else if (item.object->eulerAngles().z != 0)
            grow = std::max(a.w, a.h) / 2;
        return {a.x - grow, a.y - grow, a.w + 2 * grow, a.h + 2 * grow};
    }

    // The part of the screen a world picture surely paints over, or empty.
    ScreenRect worldOpaque(const WorldItem& item) {
        if (!item.sprite) return {};
        const SpriteRenderer& s = *item.sprite;
        // Hops, shakes, turns and see-through tints all leave places where the background may
        // show, so such a picture hides nothing.
        if (animatorOf(*item.object) || item.object->eulerAngles().z != 0 ||
            toSdl(s.color).a != 255)
            return {};
        ScreenRect a = SceneLayout::drawnRect(item, now);
        if (s.flowing && self.textures_.get(s.sprite + "_tile")) {
            // The tile repeats down the whole box: a band of opaque columns covers it all.
            ScreenRect part = self.textures_.opaquePart(s.sprite + "_tile");
            return part.h >= 1 ? placed(part, a, false) : ScreenRect{};
        }
        // Asking for the picture loads it if need be, which is why drawScene() checks its time
        // between items and asks only about those that are not hidden.
        if (!self.textures_.get(s.sprite)) return {};
        return placed(self.textures_.opaquePart(s.sprite), a, s.flipX);
    }

    // Pictures of what may be seen that are not read yet start reading together on other
    // threads: a new level's first frame would otherwise read them one after the other. What
    // opaque-looking pictures would cover counts as hidden before their files tell.
    // True while one of them is still being read.
    bool prefetch(const SceneLayout& layout, const DrawInput& in) {
        TextureCache& pictures = self.textures_;
        bool reading = false;
        auto want = [&](const std::string& path) { reading = pictures.prefetch(path) || reading; };
        Cover cover;
        for (std::size_t k = layout.ui.size(); k-- > 0;) {
            ScreenRect b;
            if (uiBounds(layout, k, in, b) && cover.hides(b)) continue;
            const Object& o = *layout.ui[k].object;
            auto* img = o.getComponent<Image>();
            if (img && !img->enabled()) img = nullptr;
            auto* button = o.getComponent<Button>();
            if (button && !button->enabled()) button = nullptr;
            if (img) want(img->sprite);
            if (button) want(button->sprite);
            if (img && !button && !o.getComponent<Toggle>() && toSdl(img->color).a == 255) {
                float pulse = 1;
                cover.add(pressed(layout, k, in, pulse).intersect(layout.ui[k].clip));
            }
        }
        for (std::size_t k = layout.world.size(); k-- > 0;) {
            const WorldItem& item = layout.world[k];
            if (!item.sprite) continue;
            bool overlay = item.sortingOrder >= kOverlaySortingOrder;
            if (!overlay && cover.hides(worldBounds(item))) continue;
            const SpriteRenderer& s = *item.sprite;
            want(s.flowing ? s.sprite + "_tile" : s.sprite);
            if (!overlay && !animatorOf(*item.object) && item.object->eulerAngles().z == 0 &&
                toSdl(s.color).a == 255)
                cover.add(SceneLayout::drawnRect(item, now));
        }
        return reading;
    }

    // Where a UI element may paint; false for one never left out (a text may overflow its box).
    bool uiBounds(const SceneLayout& layout, std::size_t i, const DrawInput& in, ScreenRect& out) {
        const UIElement& e = layout.ui[i];
        if (auto* t = e.object->getComponent<Text>(); t && t->enabled() && !t->text.empty())
            return false;
        float pulse = 1;
        ScreenRect a = pressed(layout, i, in, pulse);
        // The margin of 8 takes in the shadow that a button without a picture casts 6 below its
        // box. The clip comes last, since nothing is painted outside it.
        out = ScreenRect{a.x - 8, a.y - 8, a.w + 16, a.h + 16}.intersect(e.clip);
        return true;
    }

    // The part of the screen a plain picture of the UI surely paints over, or empty.
    ScreenRect uiOpaque(const SceneLayout& layout, std::size_t i, const DrawInput& in) {
        const UIElement& e = layout.ui[i];
        const Object& o = *e.object;
        auto* img = o.getComponent<Image>();
        if (!img || !img->enabled() || in.held == &o) return {};
        if (auto* b = o.getComponent<Button>(); b && b->enabled()) return {};
        if (auto* t = o.getComponent<Toggle>(); t && t->enabled()) return {};
        if (toSdl(img->color).a != 255) return {};
        float pulse = 1;
        ScreenRect a = pressed(layout, i, in, pulse);
        // Without a picture it is a plain panel, filled to its edges.
        if (img->sprite.empty()) return a.intersect(e.clip);
        if (self.textures_.sliceBorder(img->sprite) > 0) return {};
        SDL_Texture* t = self.textures_.get(img->sprite);
        if (!t) return {};
        if (img->preserveAspect) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            a = fitInside(a, static_cast<float>(w), static_cast<float>(h));
        }
        return placed(self.textures_.opaquePart(img->sprite), a, false).intersect(e.clip);
    }

    // Slow ripples drifting downstream on the river (it runs down the screen).
    void ripples(const ScreenRect& a) {
        // Reported because the picture changes with time alone, even when nothing in the world
        // does.
        self.stats_.moving = true;
        setClip(a);
        float t = static_cast<float>(now);
        float step = 90;
        // Two rows more than fit, so a row leaves below the box before it comes back above it. For
        // a height of 900 there are 12 rows wrapping over 1080, from 90 above the top to 90 below
        // the bottom, and the jump is never seen.
        int rows = static_cast<int>(a.h / step) + 2;
        for (int row = 0; row < rows; ++row) {
            float y = a.y + std::fmod(row * step + t * 18.0f, rows * step) - step;
            for (int col = 0; col < 4; ++col) {
                // Gives each ripple its own place in the sine waves, so they do not swing and fade
                // all together.
                float phase = static_cast<float>(row * 7 + col * 3);
                float x = a.x + a.w * (0.12f + 0.25f * static_cast<float>(col)) +
                          18 * std::sin(t * 0.8f + phase);
                float len = a.w * 0.11f * (0.7f + 0.3f * std::sin(t * 1.3f + phase));
                // Swings between 30 and 110, which stays within the byte rgba() makes of it.
                float alpha = 70 + 40 * std::sin(t * 1.1f + phase);
                paint.line({x - len / 2, y}, {x + len / 2, y}, 5,
                           rgba(255, 255, 255, static_cast<int>(alpha)));
            }
        }
        setClip(kFullScreen);
    }

    // The river's current: its repeating tile scrolled slowly downstream.
    void flow(SDL_Texture* tile, const ScreenRect& a, SDL_Color tint) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tile, nullptr, nullptr, &tw, &th);
        // A tile without a size would make h zero or undefined, and the loop below would not move
        // on.
        if (tw <= 0 || th <= 0) return;
        self.stats_.moving = true;
        // The tile is as wide as the box and keeps its proportions: 540 by 270 in a box 1080 wide
        // is drawn 540 high.
        float h = a.w * static_cast<float>(th) / static_cast<float>(tw);
        // In whole screen pixels: a shift by less shows no different picture, but would still
        // repaint the whole river.
        float shift = std::fmod(static_cast<float>(now) * 24.0f, h);
        // With 0.5 screen pixels to a reference pixel, a shift of 7.3 is 3.65 pixels, cut to 3 and
        // turned back into 6. Until the next whole pixel is reached the steps keep their keys and
        // nothing is repainted.
        shift = std::floor(shift * pixels) / pixels;
        setClip(a);
        // Starts one tile above the box to fill the gap that the shift opens at the top; the clip
        // cuts off what sticks out at both ends.
        for (float y = a.y - h + shift; y < a.y + a.h; y += h)
            paint.texture(tile, {a.x, y, a.w, h}, 0, false, tint, self.textures_.opaque(tile));
        setClip(kFullScreen);
    }

    // A picture that is missing from the content: a drawn stand-in of the kind its data
    // declares, so the scene still reads.
    void placeholder(Placeholder kind, const std::string& sprite, const std::string& name,
                     const ScreenRect& a, SDL_Color tint) {
        SDL_Color base = multiply(colourOf(lastPart(sprite.empty() ? name : sprite)), tint);
        float m = std::min(a.w, a.h);
        switch (kind) {
            case Placeholder::Sky:
                paint.rect(a, multiply(rgba(120, 190, 238), tint),
                           multiply(rgba(212, 236, 250), tint));
                break;
            case Placeholder::Water:
                paint.rect(a, multiply(rgba(58, 142, 204), tint),
                           multiply(rgba(40, 112, 180), tint));
                break;
            case Placeholder::Ground:
                paint.rect(a, multiply(rgba(176, 136, 88), tint),
                           multiply(rgba(140, 104, 66), tint));
                paint.rect({a.x, a.y, a.w, std::min(a.h, 60.0f)},
                           multiply(rgba(118, 186, 92), tint));
                break;
            case Placeholder::Hull: {
                float top = a.y + a.h * 0.35f;
                paint.convex({{a.x, top},
                              {a.x + a.w, top},
                              {a.x + a.w * 0.85f, a.y + a.h},
                              {a.x + a.w * 0.15f, a.y + a.h}},
                             multiply(rgba(170, 110, 60), tint), multiply(rgba(120, 74, 38), tint));
                paint.rect({a.x, top - 10, a.w, 20}, multiply(rgba(100, 62, 32), tint));
                break;
            }
            case Placeholder::Cloud: {
                SDL_Color c = multiply(rgba(240, 240, 236), tint),
                          d = multiply(rgba(200, 200, 196), tint);
                Vec2 o = a.centre();
                const float puffs[][3] = {{-0.28f, 0.05f, 0.26f},
                                          {0.0f, -0.12f, 0.32f},
                                          {0.26f, 0.04f, 0.27f},
                                          {0.0f, 0.15f, 0.25f}};
                for (auto& p : puffs)
                    paint.ellipse({o.x + p[0] * a.w, o.y + p[1] * a.h}, p[2] * a.w, p[2] * a.h, c,
                                  d);
                break;
            }
            case Placeholder::Star:
                paint.star(a.centre(), m / 2, multiply(rgba(255, 222, 89), tint),
                           multiply(rgba(245, 166, 35), tint));
                break;
            case Placeholder::Hand: {
                SDL_Color skin = multiply(rgba(255, 214, 170), tint);
                paint.roundRect({a.x + a.w * 0.38f, a.y, a.w * 0.24f, a.h * 0.6f}, a.w * 0.12f,
                                skin, skin);
                paint.roundRect({a.x + a.w * 0.2f, a.y + a.h * 0.4f, a.w * 0.6f, a.h * 0.55f},
                                a.w * 0.2f, skin, scaled(skin, 0.9f));
                break;
            }
            case Placeholder::Token: {
                // A coloured token with the initial of the object's name.
                Vec2 c = a.centre();
                paint.circle(c, m / 2, rgba(255, 255, 255, tint.a));
                paint.ellipse(c, m / 2 - 6, m / 2 - 6, base, scaled(base, 0.8f));
                // An object without a name gives an empty text, for which label() draws nothing;
                // the disc still shows.
                label(name.substr(0, 1), {c.x - m / 2, c.y - m / 2, m, m}, m * 0.55f,
                      rgba(255, 255, 255, tint.a), true);
                break;
            }
            case Placeholder::Panel:
                paint.roundRect(a, std::min(m * 0.25f, 40.0f), base, scaled(base, 0.8f));
                break;
        }
    }

    void label(std::string text, const ScreenRect& box, float size, SDL_Color c, bool bold) {
        if (text.empty()) return;
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        TextStyle st;
        st.size = size;
        st.bold = bold;
        // Wrapping is off so that a mark wider than its box stays on one line; it is centred and
        // may stick out on both sides.
        st.wrap = false;
        TextImage img = self.text_.render(text, st, box.w, box.h);
        if (!img.texture) return;
        paint.texture(img.texture,
                      {box.centre().x - img.width / 2.0f, box.centre().y - img.height / 2.0f,
                       static_cast<float>(img.width), static_cast<float>(img.height)},
                      0, false, c);
    }

    // ---- world ----

    void sprite(const WorldItem& item) {
        SpriteRenderer& s = *item.sprite;
        Object& o = *item.object;
        ScreenRect a = SceneLayout::drawnRect(item, now);
        if (a.empty()) return;
        SDL_Color tint = toSdl(s.color);
        double angle = -o.eulerAngles().z;
        Animator* anim = animatorOf(o);
        std::vector<const AnimatorCue*> badges;
        if (anim) {
            float t = static_cast<float>(now);
            bool hop = false;
            float shake = 0;
            for (auto& cue : anim->cues) {
                double age = cueAge(*anim, cue, now);
                if (age < 0) continue;
                if (cue.motion == AnimatorCue::Motion::Hop) hop = true;
                // A trigger's shake dies away; a held one keeps going.
                if (cue.motion == AnimatorCue::Motion::Shake)
                    shake = std::max(shake, cue.kind == AnimatorCue::Kind::Trigger
                                                ? static_cast<float>(1 - age / kTriggerCueSeconds)
                                                : 1.0f);
                // Pictures hung on a character (weight, oar, owner marks) move with its
                // animator, but its mood shows once, over the character's own head.
                if (hasBadge(cue) && o.getComponent<Animator>() == anim) badges.push_back(&cue);
            }
            if (hop) {
                float h = std::abs(std::sin(t * 2 * kPi * 2.2f));
                a.y -= h * std::min(a.h * 0.16f, 22.0f);
                angle += 5 * std::sin(t * 2 * kPi * 2.2f);
            }
            if (shake > 0) {
                a.x += std::sin(t * 70) * 14 * shake;
                a = scaleAbout(a, a.centre(), 1 + 0.12f * shake);
                tint = mix(tint, rgba(255, 90, 80, tint.a), 0.6f * shake);
            }
        }
        SDL_Texture* tile = s.flowing ? self.textures_.get(s.sprite + "_tile") : nullptr;
        if (tile) {
            flow(tile, a, tint);
        } else if (SDL_Texture* t = self.textures_.get(s.sprite)) {
            paint.texture(t, a, angle, s.flipX, tint, self.textures_.opaque(t));
            if (s.flowing) ripples(a);
        } else {
            placeholder(s.placeholder, s.sprite, o.name(), a, tint);
            if (s.flowing) ripples(a);
        }
        if (!badges.empty()) drawBadges(badges, a);
    }

    void drawBadges(const std::vector<const AnimatorCue*>& on, const ScreenRect& a) {
        // Half the picture's width, but kept readable on small pictures and modest on large ones.
        // Two badges on a picture 200 wide are 100 each, and their row of 200 is centred above it.
        float size = std::clamp(a.w * 0.5f, 56.0f, 110.0f);
        float bob = 5 * std::sin(static_cast<float>(now) * 3);
        float x = a.centre().x - size * static_cast<float>(on.size()) / 2;
        for (auto* cue : on) {
            ScreenRect b{x, a.y - size * 0.95f + bob, size, size};
            // A badge whose picture is not named or cannot be loaded falls back to a coloured disc
            // with the cue's mark.
            if (SDL_Texture* t = cue->badge.empty() ? nullptr : self.textures_.get(cue->badge)) {
                paint.texture(t, b, 0, false, rgba(255, 255, 255));
            } else {
                Vec2 c = b.centre();
                paint.circle(c, size / 2, rgba(255, 255, 255));
                paint.circle(c, size / 2 - 5, toSdl(cue->colour));
                label(cue->mark, b, size * 0.6f, rgba(255, 255, 255), true);
            }
            x += size;
        }
    }

    void lineRenderer(const LineRenderer& l) {
        SDL_Color c = toSdl(l.color);
        float w = std::max(2.0f, l.width * kPixelsPerUnit);
        // Written as i + 1 < size because size() - 1 would wrap to a huge number for a line
        // without points.
        for (std::size_t i = 0; i + 1 < l.points.size(); ++i) {
            Vec2 a = worldToScreen(l.points[i]), b = worldToScreen(l.points[i + 1]);
            paint.line(a, b, w, c);
        }
        // Discs at the points round off the ends and fill the notches where two segments meet at
        // an angle; on thin lines these are too small to matter.
        if (w > 6)
            for (auto& p : l.points) paint.circle(worldToScreen(p), w / 2, c);
    }

    // ---- UI ----

    // The press and "click" pulses of the element and its ancestors, applied to its rectangle.
    ScreenRect pressed(const SceneLayout& layout, std::size_t index, const DrawInput& in,
                       float& scaleOut) {
        ScreenRect r = layout.ui[index].rect;
        scaleOut = 1;
        // Climbs from the element to its ancestors until a parent index is negative. Each one
        // scales about the centre of its own unpulsed rectangle, so a label inside a pressed
        // button shrinks towards the button's centre rather than its own.
        for (int i = static_cast<int>(index); i >= 0;
             i = layout.ui[static_cast<std::size_t>(i)].parent) {
            const UIElement& e = layout.ui[static_cast<std::size_t>(i)];
            float s = pulseScale(pressAge(*e.object, now));
            // Being held multiplies with the pulse: at the pulse's lowest point, 0.9 * 0.94 gives
            // about 0.85.
            if (in.held == e.object) s *= 0.94f;
            if (s != 1) {
                r = scaleAbout(r, e.rect.centre(), s);
                scaleOut *= s;
            }
        }
        return r;
    }

    // `base`: the element's size before its scale and press pulse; a sliced picture is baked
    // at that size once, and scaling (a growing popup, a pulse) scales the baked picture.
    void picture(const std::string& path, const std::string& name, Placeholder kind,
                 const ScreenRect& a, const ScreenRect& base, SDL_Color tint, bool keepAspect) {
        if (int border = self.textures_.sliceBorder(path);
            border > 0 && self.textures_.sliceSource(path)) {
            if (SDL_Texture* s =
                    self.textures_.sliced(path, border, static_cast<int>(std::lround(base.w)),
                                          static_cast<int>(std::lround(base.h))))
                paint.texture(s, a, 0, false, tint);
        } else if (SDL_Texture* t = border > 0 ? nullptr : self.textures_.get(path)) {
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            paint.texture(
                t, keepAspect ? fitInside(a, static_cast<float>(w), static_cast<float>(h)) : a, 0,
                false, tint, self.textures_.opaque(t));
        } else {
            placeholder(kind, path, name, a, tint);
        }
    }

    void element(const SceneLayout& layout, std::size_t index, const DrawInput& in) {
        const UIElement& e = layout.ui[index];
        Object& o = *e.object;
        float pulse = 1;
        ScreenRect a = pressed(layout, index, in, pulse);
        // Wholly outside its viewport (most of a long scrolled list): nothing of it shows.
        if (a.empty() || a.intersect(e.clip).empty()) return;
        setClip(e.clip);
        auto* img = o.getComponent<Image>();
        if (img && !img->enabled()) img = nullptr;
        auto* button = o.getComponent<Button>();
        if (button && !button->enabled()) button = nullptr;
        auto* toggle = o.getComponent<Toggle>();
        if (toggle && !toggle->enabled()) toggle = nullptr;

        bool disabled = (button && !button->interactable) || (toggle && !toggle->interactable);
        bool held = in.held == &o;
        std::string sprite = img ? img->sprite : button ? button->sprite : std::string();
        if (button) {
            if (disabled && !button->disabledSprite.empty())
                sprite = button->disabledSprite;
            else if (held && !button->pressedSprite.empty())
                sprite = button->pressedSprite;
        }
        SDL_Color tint = img ? toSdl(img->color) : rgba(255, 255, 255);
        bool greyed = disabled && !(button && !button->disabledSprite.empty());
        if (greyed) tint = scaled(tint, 0.62f, 0.85f);
        if (toggle && !toggle->isOn && img) tint = scaled(tint, 0.6f);
        if (held && !(button && !button->pressedSprite.empty())) tint = scaled(tint, 0.88f);

        if (img || !sprite.empty()) {
            if (sprite.empty())
                paint.rect(a, tint);  // a plain panel
            else
                picture(sprite, o.name(), img ? img->placeholder : Placeholder::Panel, a,
                        {0, 0, e.rect.w / std::max(e.scale.x, 1e-4f),
                         e.rect.h / std::max(e.scale.y, 1e-4f)},
                        tint, img ? img->preserveAspect : true);
        } else if (button && !pictureBelow(o)) {
            SDL_Color top = rgba(255, 167, 38), bottom = rgba(239, 108, 0);
            if (greyed) top = bottom = rgba(170, 170, 170);
            if (held) std::swap(top, bottom);
            float rad = std::min(a.h * 0.3f, 48.0f);
            paint.roundRect({a.x, a.y + 6, a.w, a.h}, rad, scaled(bottom, 0.7f),
                            scaled(bottom, 0.7f));
            paint.roundRect(a, rad, top, bottom);
        } else if (toggle && !pictureBelow(o)) {
            // A switch: a track with a knob at the "on" or "off" end.
            float h = std::min(a.h, a.w * 0.55f), w = h * 1.8f;
            ScreenRect track{a.centre().x - w / 2, a.centre().y - h / 2, w, h};
            SDL_Color c = toggle->isOn ? rgba(76, 175, 80) : rgba(176, 180, 186);
            if (greyed) c = scaled(c, 0.7f);
            paint.roundRect(track, h / 2, c, scaled(c, 0.88f));
            float knobX = toggle->isOn ? track.x + w - h / 2 : track.x + h / 2;
            paint.circle({knobX, track.centre().y}, h / 2 - 6, rgba(255, 255, 255));
        }

        if (auto* text = o.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            TextStyle st;
            st.font = text->font;
            st.size = text->fontSize;
            st.bold = text->bold;
            st.wrap = text->wrap;
            st.align = text->align;
            float sx = std::max(e.scale.x, 1e-4f), sy = std::max(e.scale.y, 1e-4f);
            TextImage t = self.text_.render(text->text, st, e.rect.w / sx, e.rect.h / sy);
            if (t.texture) {
                float w = t.width * sx * pulse, h = t.height * sy * pulse;
                float x = st.align == "left"    ? a.x
                          : st.align == "right" ? a.x + a.w - w
                                                : a.centre().x - w / 2;
                SDL_Color c = toSdl(text->color);
                if (disabled) c = scaled(c, 1, 0.7f);
                paint.texture(t.texture, {x, a.centre().y - h / 2, w, h}, 0, false, c);
            }
        }
    }
};

SceneRenderer::SceneRenderer(SDL_Renderer* r, std::vector<std::filesystem::path> dirs)
    : renderer_(r),
      textures_(r, dirs),
      text_(r, dirs),
      repaint_(r),
      impl_(std::make_unique<Impl>(Impl{*this, {repaint_}, 0, dirs})) {
    setRenderer(r);
}

void SceneRenderer::setRenderer(SDL_Renderer* r) {
    renderer_ = r;
    textures_.setRenderer(r);
    text_.setRenderer(r);
    repaint_.setRenderer(r);
    SDL_RendererInfo info;
    software_ = r && SDL_GetRendererInfo(r, &info) == 0 && info.name &&
                std::string(info.name) == "software";
}

void SceneRenderer::readAhead(World& world) {
    impl_->now = world.time();
    impl_->prefetch(SceneLayout::build(world), {});
}

// Defined here because unique_ptr can only destroy Impl where the struct is complete.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::draw(World& world, const DrawInput& in) {
    draw(world, SceneLayout::build(world), in);
}

bool SceneRenderer::draw(World& world, const SceneLayout& layout, const DrawInput& in,
                         double budget) {
    // A full-screen ad hides the scene entirely.
    const AdScreen ads = currentAdScreen(world);
    if (ads.fullScreen != AdScreen::FullScreen::None) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        drawAds(*this, renderer_, ads, houseAds(world));
        screenHeld_ = false;
        text_.endFrame();
        textures_.endFrame();
        return true;
    }
    const SceneViewport view = sceneViewport(ads);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    impl_->pixels = std::max(sy * view.scale, 1e-3f);
    const Uint64 started = SDL_GetPerformanceCounter();
    const long madeBefore = textures_.made() + text_.made();
    const long waitsBefore = textures_.waits();
    if (!drawScene(world, layout, in, budget)) {
        making_ = true;
        // Also when the budget ran out first: the frame would wait for it all the same.
        stats_.waiting = textures_.waits() != waitsBefore;
        return false;
    }
    if (long freed = textures_.freed() + text_.freed(); freed != freedSeen_) {
        freedSeen_ = freed;
        repaint_.forgetPictures();
    }
    // The software renderer's screen keeps its pixels from frame to frame, so only what
    // changed is painted there. Other renderers may lose the picture once it is shown, and a
    // banner makes room by shrinking the scene: then the scene is kept in a texture of the size
    // it is shown at, and copied to the screen.
    const bool direct = software_ && view.identity() && !ads.bannerVisible;
    // A window's new size brings new pixels.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (outW != outputW_ || outH != outputH_) screenHeld_ = false;
    outputW_ = outW, outputH_ = outH;
    SDL_Texture* target = direct ? nullptr : sceneTarget(view);
    // A new screen's pictures at the size drawn are made within the budget too.
    if (budget > 0 && (making_ || textures_.made() + text_.made() != madeBefore)) {
        double left = budget - static_cast<double>(SDL_GetPerformanceCounter() - started) /
                                   static_cast<double>(SDL_GetPerformanceFrequency());
        if (!repaint_.prepare(target, std::max(left, 1e-9))) {
            making_ = true;
            return false;
        }
    }
    making_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The software screen keeps its pixels under a banner too: where the scene's texture was
    // copied last frame, only the parts of it painted again are copied once more, and the
    // banner is drawn over its own room; the rest of the screen is left as it is.
    const bool keptUnderBanner = software_ && target && !repaintAll_ && screenHeld_ &&
                                 heldScale_ == view.scale && heldX_ == view.x && heldY_ == view.y;
    stats_.repainted = repaint_.paint(target, repaintAll_ || (direct ? !screenHeld_ : !target),
                                      keptUnderBanner ? &painted_ : nullptr);
    screenHeld_ = direct || (software_ && target);
    heldScale_ = view.scale, heldX_ = view.x, heldY_ = view.y;
    if (target) {
        int tw = 0, th = 0;
        SDL_QueryTexture(target, nullptr, nullptr, &tw, &th);
        // Bars beside the picture, or the banner's room, are cleared; a picture that fills
        // the screen covers it anyway.
        if (!keptUnderBanner && (!view.identity() || tw < outW || th < outH)) {
            if (view.identity())
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            else
                SDL_SetRenderDrawColor(renderer_, 29, 53, 87, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        // Texture pixels to the screen's reference units; the quarter pixel keeps SDL's
        // rounding of each part's place and size whole, so the parts meet as the whole would.
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        auto copy = [&](const SDL_Rect& part) {
            const SDL_FRect dst{view.x + (static_cast<float>(part.x) + 0.25f) / sx,
                                view.y + (static_cast<float>(part.y) + 0.25f) / sy,
                                (static_cast<float>(part.w) + 0.25f) / sx,
                                (static_cast<float>(part.h) + 0.25f) / sy};
            SDL_RenderCopyF(renderer_, target, &part, &dst);
            if (outW > 0 && outH > 0)
                stats_.copied += static_cast<float>(part.w) * static_cast<float>(part.h) /
                                 (static_cast<float>(outW) * static_cast<float>(outH));
        };
        if (keptUnderBanner) {
            for (const SDL_Rect& part : painted_) copy(part);
        } else {
            copy({0, 0, tw, th});
        }
    }
    // A banner that shows what it showed on the kept screen last frame is still there.
    const HouseAds& book = houseAds(world);
    std::string banner;
    if (ads.bannerVisible) {
        const ScreenRect b = bannerRect(ads);
        const HouseAd* ad = houseAd(book, ads.bannerCreative);
        banner = std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
                 std::to_string(b.h) + "\n" + book.words.badge;
        if (ad)
            banner += "\n" + ad->title + "\n" + ad->line + "\n" + ad->picture + "\n" +
                      std::to_string(ad->colour);
    }
    if (!(keptUnderBanner && !banner.empty() && banner == bannerShown_))
        drawAds(*this, renderer_, ads, book);
    bannerShown_ = screenHeld_ ? banner : std::string();
    return true;
}

bool SceneRenderer::drawScene(World& world, const SceneLayout& layout, const DrawInput& in, double budget) {
    Impl& d = *impl_;
    d.now = world.time();
    stats_ = {};
    const Uint64 started = SDL_GetPerformanceCounter();
    const long madeBefore = textures_.made() + text_.made();
    const long waitsBefore = textures_.waits();
    auto spent = [&] {
        if (budget <= 0 || textures_.made() + text_.made() == madeBefore) return false;
        return static_cast<double>(SDL_GetPerformanceCounter() - started) >
               budget * static_cast<double>(SDL_GetPerformanceFrequency());
    };
    // Top-most first: what lies wholly under opaque pictures drawn after it is left out, and
    // its picture is not even loaded (on the map the whole world is, in a level the sky).
    std::vector<char> worldShown(layout.world.size(), 1), uiShown(layout.ui.size(), 1);
    bool backdrop = true;
    // With a budget the frame does not wait for pictures still being read.
    if (d.prefetch(layout, in) && budget > 0) return false;
    if (hideCovered_) {
        Impl::Cover cover;
        for (std::size_t k = layout.ui.size(); k-- > 0;) {
            if (spent()) return false;
            ScreenRect b;
            if (d.uiBounds(layout, k, in, b) && cover.hides(b)) {
                uiShown[k] = 0;
                continue;
            }
            cover.add(d.uiOpaque(layout, k, in));
        }
        for (std::size_t k = layout.world.size(); k-- > 0;) {
            if (spent()) return false;
            const WorldItem& item = layout.world[k];
            if (item.sortingOrder >= kOverlaySortingOrder) continue;
            if (cover.hides(d.worldBounds(item))) {
                worldShown[k] = 0;
                continue;
            }
            cover.add(d.worldOpaque(item));
        }
        backdrop = !cover.hides(kFullScreen);
    }
    repaint_.begin();
    d.paint.clip(nullptr);
    if (backdrop) d.sky();
    stats_.backdrop = backdrop;
    bool unfinished = false;
    auto drawWorld = [&](bool overlay) {
        for (std::size_t k = 0; k < layout.world.size() && !(unfinished = spent()); ++k) {
            const WorldItem& item = layout.world[k];
            if ((item.sortingOrder >= kOverlaySortingOrder) != overlay) continue;
            if (!worldShown[k]) {
                ++stats_.hidden;
                continue;
            }
            ++stats_.drawn;
            if (item.sprite)
                d.sprite(item);
            else if (item.line)
                d.lineRenderer(*item.line);
        }
    };
    drawWorld(false);
    // World pictures of the overlay layer (the tutorial hand) point at controls of the
    // in-level screen, so they go over it, but under any popup.
    bool overlayDrawn = false;
    for (std::size_t i = 0; i < layout.ui.size() && !unfinished; ++i) {
        if ((unfinished = spent())) break;
        if (layout.ui[i].modal) {
            if (!overlayDrawn) {
                d.paint.clip(nullptr);
                drawWorld(true);
                overlayDrawn = true;
            }
            // A popup with a picture of its own as backdrop draws that instead of the dimming.
            if (!layout.ui[i].object->getComponent<Image>()) {
                d.setClip(kFullScreen);
                d.paint.rect(kFullScreen, rgba(12, 20, 38, 150));
            }
        }
        if (!uiShown[i]) {
            ++stats_.hidden;
            continue;
        }
        ++stats_.drawn;
        d.element(layout, i, in);
    }
    if (!overlayDrawn && !unfinished) {
        d.paint.clip(nullptr);
        drawWorld(true);
    }
    if (unfinished) return false;
    // A picture still on its way would leave a hole: the frame waits for it whole.
    if ((stats_.waiting = textures_.waits() != waitsBefore)) return false;
    text_.endFrame();
    textures_.endFrame();
    return true;
}

SDL_Texture* SceneRenderer::sceneTarget(const SceneViewport& view) {
    // Null, here or further down, makes the caller paint the whole scene straight to the screen.
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // As SDL works out the size of the copy to the screen, so the copy is not scaled.
    const int w = static_cast<int>(kScreenWidth * view.scale * sx);
    const int h = static_cast<int>(kScreenHeight * view.scale * sy);
    if (w <= 0 || h <= 0) return nullptr;
    int tw = 0, th = 0;
    if (sceneTarget_) SDL_QueryTexture(sceneTarget_.get(), nullptr, nullptr, &tw, &th);
    // A texture of the wrong size is let go before a new one is made, so the two are not held
    // together.
    if (sceneTarget_ && (tw != w || th != h)) sceneTarget_.reset();
    if (!sceneTarget_) {
        sceneTarget_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!sceneTarget_) return nullptr;
        // It is copied to the screen pixel for pixel: filtering would only cost.
        SDL_SetTextureScaleMode(sceneTarget_.get(), SDL_ScaleModeNearest);
        // A new texture holds no picture yet, so the next paint() must not trust the steps of the
        // last one.
        repaint_.forget();
    }
    return sceneTarget_.get();
}

bool SceneRenderer::animating(const World& world, const SceneLayout& layout) const {
    // True while a hop, a showing cue or a press pulse may change the picture with time. A bool or
    // integer cue counts for as long as it holds. Flowing pictures are not looked at here; drawing
    // them sets stats_.moving instead.
    double now = world.time();
    for (auto& item : layout.world) {
        if (!item.sprite) continue;
        if (item.hop && item.hop->hopping(now)) return true;
        Animator* a = animatorOf(*item.object);
        if (!a) continue;
        for (auto& cue : a->cues)
            if (cueAge(*a, cue, now) >= 0) return true;
    }
    for (auto& e : layout.ui) {
        double age = pressAge(*e.object, now);
        // The same limits as in pulseScale(), so the last frame of a pulse, back at normal size,
        // is still drawn.
        if (age >= 0 && age <= kPressPulseSeconds) return true;
    }
    return false;
}

}  // namespace fl
