#pragma once
// Painting only what changed. A frame of the scene is first written down as a list of painting
// steps; the picture of the last frame is kept, and only the parts of the screen where this
// frame's steps differ from the last frame's are painted again, with every step that reaches
// them, from the bottom up. A boat crossing the river repaints the boat's strip, not the screen.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/ui/layout.hpp"

namespace fl {

// A textured copy or a filled triangle list, with the clip in force when it was asked for.
struct PaintStep {
    SDL_Texture* texture = nullptr;  // null: `vertices` filled with their colours
    SDL_FRect dst{};
    double angle = 0;
    bool flipX = false;
    SDL_Color tint{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool clipped = false;
    SDL_Rect clip{};      // reference pixels
    ScreenRect bounds;    // reference pixels: nothing outside is touched
    std::uint64_t key = 0;  // equal keys paint equal pixels
};

class Repainter {
public:
    explicit Repainter(SDL_Renderer* renderer);
    ~Repainter();
    // The renderer it paints with, where it was made before there was one (nothing painted yet).
    void setRenderer(SDL_Renderer* renderer);
    Repainter(const Repainter&) = delete;
    Repainter& operator=(const Repainter&) = delete;

    // Starts writing down a frame.
    void begin();
    // Writes down a step; its bounds and key are worked out here.
    void add(PaintStep step);

    // Where paint() and prepare() draw on the screen (a null target): all of it at the
    // renderer's scale, or with a size set, an area of `w` x `h` pixels that the renderer's
    // viewport and scale (the caller's) put where the scene belongs. 0 x 0: all of it.
    void setScreenArea(int w, int h) { areaW_ = w, areaH_ = h; }
    // Makes what painting the frame into `target` (as paint()) needs, for at most `seconds`
    // (0: no limit); false when time ran out first.
    bool prepare(SDL_Texture* target, double seconds);
    // Paints the frame written down since begin() into `target` (null: the screen, see
    // setScreenArea; a texture: scaled so the 1080x1920 reference fills it). Where nothing
    // changed since the last paint() the target keeps its pixels, so it must still hold that
    // picture unless `whole` is set. Returns the share of the picture painted.
    float paint(SDL_Texture* target, bool whole);
    // The next paint() paints everything (the kept picture was overwritten or lost).
    void forget() { haveLast_ = false; }
    // Pictures were freed: a new one may come at the same address, so nothing made from the
    // old ones, nor the last picture's steps, may be used again.
    void forgetPictures();

private:
    struct PixelRect {
        int x0, y0, x1, y1;
    };
    std::vector<PixelRect> changedParts(float sx, float sy, int outW, int outH) const;
    static PixelRect clipPixels(const SDL_Rect& c, float sx, float sy, int outW, int outH);
    bool logicalFor(const PixelRect& p, float sx, float sy, SDL_Rect& out) const;
    // The pixels an opaque picture surely paints over (false: none, or not surely).
    bool opaquePixels(const PaintStep& s, float sx, float sy, int outW, int outH,
                      PixelRect& out) const;
    // What of the part `p` no opaque picture of the frame surely paints over, as rectangles.
    std::vector<PixelRect> uncovered(const PixelRect& p, float sx, float sy, int outW,
                                     int outH) const;
    // True when the step surely paints every pixel of `p` with an opaque picture.
    bool covers(const PaintStep& s, const PixelRect& p, float sx, float sy, int outW,
                int outH) const;
    void draw(const PaintStep& s, float sx, float sy);
    SDL_Texture* atDrawnSize(SDL_Texture* t, int w, int h);
    bool makeDrawnSizes(float sx, float sy, double seconds);
    void scaleOf(SDL_Texture* target, float& sx, float& sy, int& outW, int& outH) const;

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::vector<PaintStep> last_, next_;
    bool haveLast_ = false;
    float lastScaleX_ = 0, lastScaleY_ = 0;
    int lastW_ = 0, lastH_ = 0;
    int areaW_ = 0, areaH_ = 0;
    // Software drawing scales a picture on every copy, and differently when the copy is
    // clipped; copies made once at the size drawn are copied unscaled, so a part painted again
    // matches the whole exactly.
    struct Sized {
        SDL_Texture* texture;
        long lastUsed;
    };
    std::map<std::tuple<SDL_Texture*, int, int>, Sized> sized_;
    long frame_ = 0;
};

}  // namespace fl
