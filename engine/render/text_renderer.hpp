#pragma once
// Shaped, wrapped text as textures. Each text is split into script runs; a run in the label's
// own script uses the label's font, a run in the other script uses that script's default
// font, so a Hindi label can still show "Level 7" and an English one a Hindi name.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/script_runs.hpp"
#include "engine/render/sdl_owned.hpp"

namespace fl {

struct TextStyle {
    std::string font = "fonts/latin";  // font asset of the label
    float size = 48;                   // reference pixels
    bool bold = false;
    bool wrap = true;
    std::string align = "center";
};

struct TextImage {
    SDL_Texture* texture = nullptr;  // white on transparent: tint with the colour mod; owned by the renderer
    int width = 0, height = 0;
};

class FontLibrary {
public:
    explicit FontLibrary(std::vector<std::filesystem::path> assetDirs);
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font for a run of `script` in a label whose font asset is `asset`, at `px`; null when
    // the font files are missing (logged once). Every size of a file shares one open font (each
    // open font keeps its own copy of the file's shaping tables, about 200 KiB): the font is at
    // `px` until the next call asks for another size of the same file.
    TTF_Font* font(Script script, const std::string& asset, bool bold, int px);
    // The file a run of `script` in a label of font asset `asset` is drawn with: the asset's own
    // face for its own script, else the face of the first asset declared for that script.
    // Empty when there is none.
    std::filesystem::path fileOf(Script script, const std::string& asset, bool bold);
    // The script a font asset is declared for in fonts/fonts.json (Latin when it is not).
    Script scriptOf(const std::string& asset);

private:
    struct Asset {
        std::string name;
        Script script = Script::Latin;
        std::string regular, bold;  // resources paths of the faces
    };
    const std::vector<Asset>& assets();
    std::filesystem::path find(const std::string& relative) const;
    std::vector<std::filesystem::path> dirs_;
    std::vector<Asset> assets_;
    bool assetsRead_ = false;
    struct Open {
        OwnedFont font;
        int px = 0;
    };
    std::map<std::string, Open> open_;  // by file
    std::map<std::string, bool> reported_;
};

class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, std::vector<std::filesystem::path> assetDirs);
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;
    // The renderer its texts go to, where it was made before there was one.
    void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }

    // `text` laid out in a box of `boxW` x `boxH` reference pixels: wrapped at the box width
    // when the style wraps, and made smaller (down to half size) when it would not fit.
    TextImage render(const std::string& text, const TextStyle& style, float boxW, float boxH);
    // Lines of `text` wrapped to `width` with the style's fonts at `px`.
    std::vector<std::string> wrapLines(const std::string& text, const TextStyle& style, int px,
                                       float width);
    int measure(const std::string& line, const TextStyle& style, int px);
    // Frees textures not used for a while; call once per drawn frame.
    void endFrame();
    // Texts laid out and drawn so far (not found in the cache).
    long made() const { return made_; }
    // Texts freed so far.
    long freed() const { return freed_; }
    FontLibrary& fonts() { return fonts_; }

private:
    struct Metrics {
        int ascent = 0, descent = 0, lineHeight = 0, height = 0;
    };
    Metrics metrics(const std::vector<std::string>& lines, const TextStyle& style, int px);
    OwnedSurface compose(const std::vector<std::string>& lines, const TextStyle& style, int px);
    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    struct Entry {
        OwnedTexture texture;
        TextImage image;
        long lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> cache_;
    long frame_ = 0;
    long made_ = 0;
    long freed_ = 0;
};

}  // namespace fl
