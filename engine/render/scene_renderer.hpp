#pragma once
// Draws a scene the way the player sees it: the world in sorting order, then the canvases
// with their images, texts, buttons, toggles, scroll views and popups. The window and the
// offscreen screenshots both draw through this class, so they show the same picture.
#include <SDL.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/nine_slice.hpp"
#include "engine/render/repaint.hpp"
#include "engine/render/sdl_owned.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/ui/layout.hpp"

namespace fl {

class World;
class Object;
struct Color;
struct SceneViewport;

// Pictures by resources path ("art/ui/button" -> art/ui/button.png in the first asset
// directory that has it).
class TextureCache {
public:
    TextureCache(SDL_Renderer* r, std::vector<std::filesystem::path> dirs)
        : renderer_(r), dirs_(std::move(dirs)) {}
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Pictures are read without a renderer (prefetch); get() needs one to make textures.
    void setRenderer(SDL_Renderer* r) { renderer_ = r; }
    // Null when no such picture exists (remembered, and logged once).
    SDL_Texture* get(const std::string& path);
    // The part of a loaded picture that is fully opaque, as a share of its width and height
    // (a whole band of rows or columns); empty when none is, or the picture is not loaded.
    ScreenRect opaquePart(const std::string& path) const;
    // Pictures and nine-sliced bakes made so far (not found in the cache).
    long made() const { return made_; }
    // Pictures freed so far (what was made from them must not be used again).
    long freed() const { return freed_; }
    // Starts reading a picture on another thread, so the draw that first needs it finds it
    // decoded (get() waits for one still being read); true while it is being read.
    bool prefetch(const std::string& path);
    bool loaded(const std::string& path) const {
        return textures_.count(path) != 0 || sources_.count(path) != 0;
    }
    bool opaque(SDL_Texture* t) const { return wholeOpaque_.count(t) != 0; }
    // While more pictures are still on their way (a browser fetching them after the first
    // frame), a picture not found, or whose file is still empty (the page lays out the files
    // to come as empty ones, so what lists or looks for pictures finds them), is not yet taken
    // as missing: get() gives null without remembering it, and counts a wait, so the frame that
    // wanted it is not shown.
    void setArriving(bool on);
    bool arriving() const { return arriving_; }
    long waits() const { return waits_; }
    // The border (in picture pixels) of a picture drawn nine-sliced, from art/slices.json:
    // corners keep their size and the edges stretch, so frames and buttons fit any box.
    int sliceBorder(const std::string& path);
    // The picture nine-sliced to w x h pixels, baked once per size so no seams show between
    // the pieces however the result is scaled afterwards. No texture of the whole picture is
    // made for it, only the bakes.
    SDL_Texture* sliced(const std::string& path, int border, int w, int h);
    // Reads the source of a nine-sliced picture (if not yet read); false when there is none.
    bool sliceSource(const std::string& path);
    void endFrame();

    struct Decoded {
        OwnedSurface surface;
        PackedPicture sliceSource;  // instead of the surface, for a nine-sliced picture
        ScreenRect opaque;
        std::vector<std::string> errors;
        bool absent = false;  // no file, or an empty one
    };

private:
    // The picture read ahead, or read now; its faults are logged.
    Decoded take(const std::string& path, int border);
    // True (and counted as a wait) for a picture still on its way while more are arriving.
    bool waiting(const Decoded& d);

    SDL_Renderer* renderer_;
    std::vector<std::filesystem::path> dirs_;
    std::map<std::string, OwnedTexture> textures_;  // null: no such picture
    std::map<std::string, ScreenRect> opaque_;
    std::set<SDL_Texture*> wholeOpaque_;
    struct Pending {
        std::future<Decoded> decoded;
        long requested;
    };
    std::map<std::string, Pending> pending_;
    long made_ = 0;
    long freed_ = 0;
    bool arriving_ = false;
    long waits_ = 0;
    std::map<std::string, int> slices_;
    bool slicesRead_ = false;
    std::map<std::string, PackedPicture> sources_;  // empty: no such picture
    struct Baked {
        OwnedTexture texture;
        long lastUsed;
    };
    std::map<std::string, Baked> baked_;
    long frame_ = 0;
};

struct DrawInput {
    const Object* held = nullptr;  // the control held down under the pointer
};

// What the last frame drew and what it left out because opaque pictures drawn later covered
// it, or it lay off the screen.
struct DrawStats {
    int drawn = 0;
    int hidden = 0;
    bool backdrop = false;  // the sky gradient behind everything
    bool moving = false;    // something drawn moves with time alone (the river's current)
    float repainted = 0;    // the share of the picture painted again
    // The share of the screen the scene's texture was copied onto (none when the scene is
    // painted on the screen itself).
    float copied = 0;
    // A picture still on its way was wanted: the frame was not finished.
    bool waiting = false;
};

class SceneRenderer {
public:
    // `assetDirs`: where pictures and fonts are looked up, in order. The renderer may come
    // later (setRenderer), so the first frame's pictures can be read while the window opens.
    SceneRenderer(SDL_Renderer* renderer, std::vector<std::filesystem::path> assetDirs);
    void setRenderer(SDL_Renderer* renderer);
    // Starts reading, on other threads, the pictures the scene as it stands would show; needs
    // no renderer. The draw that first shows them finds them read.
    void readAhead(World& world);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the 1080x1920 target and draws the whole scene. With a budget (seconds), a
    // frame that has to load pictures or lay out texts stops once the budget is spent and
    // returns false: the picture is unfinished and not to be shown, and the next frame goes
    // on from what is loaded by then. So a new screen costs a few frames of the old picture
    // instead of one long frame.
    bool draw(World& world, const SceneLayout& layout, const DrawInput& input = {},
              double budgetSeconds = 0);
    void draw(World& world, const DrawInput& input = {});
    // True while the picture changes by itself (hops, flashes, press pulses), so the window
    // keeps drawing at full rate although the scene holds still.
    bool animating(const World& world, const SceneLayout& layout) const;

    // Off, everything is drawn whether it can be seen or not: the reference for the pictures.
    void setHideCovered(bool on) { hideCovered_ = on; }
    // On, every frame is painted whole, not only where it changed: the reference for the
    // pictures.
    void setRepaintAll(bool on) { repaintAll_ = on; }
    const DrawStats& lastStats() const { return stats_; }

    TextRenderer& text() { return text_; }
    TextureCache& textures() { return textures_; }

private:
    struct Impl;
    SDL_Texture* sceneTarget(const SceneViewport& view);
    bool drawScene(World& world, const SceneLayout& layout, const DrawInput& input, double budget);
    SDL_Renderer* renderer_;
    bool software_ = false;
    OwnedTexture sceneTarget_;  // the scene's picture where the screen cannot keep it
    bool screenHeld_ = false;             // the screen still shows the last picture painted
    float heldScale_ = 0, heldX_ = 0, heldY_ = 0;  // where the scene's texture was copied to it
    std::vector<SDL_Rect> painted_;       // the parts of the scene's texture painted this frame
    std::string bannerShown_;             // what the banner on the kept screen shows; empty: none
    bool making_ = false;                 // the last frame was left unfinished
    int outputW_ = 0, outputH_ = 0;
    long freedSeen_ = 0;
    TextureCache textures_;
    TextRenderer text_;
    Repainter repaint_;
    std::unique_ptr<Impl> impl_;
    bool hideCovered_ = true;
    bool repaintAll_ = false;
    DrawStats stats_;
};

// How long the look of a press or a button animation lasts, and how long a trigger's cue shows,
// in seconds.
constexpr double kPressPulseSeconds = 0.25;
constexpr double kTriggerCueSeconds = 0.6;

}  // namespace fl
