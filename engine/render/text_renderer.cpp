/*
 * Turns styled text into white textures that fit a box. TextRenderer::render looks in its cache
 * first; on a miss it wraps and measures the text at smaller and smaller sizes, then compose draws
 * each script run with a font from FontLibrary and the result is uploaded and kept. FontLibrary
 * maps a script and asset name to a file and holds one open font per file, resized on demand, so a
 * font pointer keeps its size only until the same file is asked for at another size. endFrame
 * drives the clock by which old textures are dropped.
 */
#include "engine/render/text_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace fl {

namespace {

// Adds white glyph coverage to `dst` at (x, y), keeping the larger coverage where runs or lines
// touch, so neither a neighbour's transparent margin nor blending can eat into a glyph.
void mergeCoverage(SDL_Surface* glyphs, SDL_Surface* dst, int x, int y) {
    // Converting to ARGB8888 puts the coverage in the top eight bits, which the shifts below rely
    // on; dst must already have that format.
    OwnedSurface owned(SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_Surface* src = owned.get();
    if (!src) return;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int row = 0; row < src->h; ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= dst->h) continue;
        auto* sp = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                   row * src->pitch);
        auto* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int col = 0; col < src->w; ++col) {
            int dx = x + col;
            if (dx < 0 || dx >= dst->w) continue;
            // Coverage 0x80 meeting 0x40 stays 0x80. The colour is written as white even where the
            // coverage is zero, so only alpha varies across the picture.
            Uint32 a = std::max(sp[col] >> 24, dp[dx] >> 24);
            dp[dx] = (a << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

}  // namespace

FontLibrary::FontLibrary(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {}

// Reads the list on the first call only. After a missing or broken file the list stays empty and
// later calls neither read nor log again.
const std::vector<FontLibrary::Asset>& FontLibrary::assets() {
    if (assetsRead_) return assets_;
    assetsRead_ = true;
    auto file = find("fonts/fonts.json");
    std::ifstream in(file);
    // With exceptions turned off, bad or unreadable input gives a discarded value, which fails the
    // is_object test below.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (file.empty() || !doc.is_object()) {
        processLog().write("text: no font assets (fonts/fonts.json is missing or not JSON)");
        return assets_;
    }
    for (auto item : doc.items()) {
        // Named, not bound: a lambda cannot capture a structured binding in every compiler we use.
        const std::string name = item.key();
        const auto& v = item.value();
        Asset a;
        a.name = name;
        // A member that is there but not a text is reported, not thrown out of a lookup.
        auto text = [&](const char* key, const std::string& absent) -> std::string {
            // An absent key yields the caller's default, while a value of the wrong type yields an
            // empty text. An entry that is no object yields empty texts throughout, and an empty
            // file name is later not found by find.
            auto it = v.is_object() ? v.find(key) : v.end();
            if (!v.is_object() || it == v.end()) return v.is_object() ? absent : "";
            if (it->is_string()) return it->get<std::string>();
            processLog().write("text: font asset " + name + ": \"" + key + "\": expected a text, got " + it->dump());
            return "";
        };
        std::string script = text("script", "");
        if (script == "Devanagari")
            a.script = Script::Devanagari;
        else if (script != "Latin")
            processLog().write("text: font asset " + name + ": expected script Latin or Devanagari, got \"" + script + "\"");
        a.regular = text("regular", "");
        // An asset without a bold file uses its regular one for bold text.
        a.bold = text("bold", a.regular);
        assets_.push_back(std::move(a));
    }
    return assets_;
}

// A name not in the list counts as Latin.
Script FontLibrary::scriptOf(const std::string& asset) {
    for (auto& a : assets())
        if (a.name == asset) return a.script;
    return Script::Latin;
}

// The first directory that has the file wins. The error_code overload makes a path that cannot be
// examined count as not found instead of throwing.
std::filesystem::path FontLibrary::find(const std::string& relative) const {
    std::error_code ec;
    for (auto& d : dirs_)
        if (std::filesystem::is_regular_file(d / relative, ec)) return d / relative;
    return {};
}

// Picks the named asset if it has the wanted script, otherwise the first asset of that script. So
// a Devanagari run in a text styled with a Latin font still gets a Devanagari file. The path is
// empty when no asset has the script or the file is not found.
std::filesystem::path FontLibrary::fileOf(Script script, const std::string& asset, bool bold) {
    const Asset* chosen = nullptr;
    for (auto& a : assets()) {
        if (a.script != script) continue;
        if (a.name == asset) {
            chosen = &a;
            break;
        }
        if (!chosen) chosen = &a;
    }
    if (!chosen) return {};
    return find(bold ? chosen->bold : chosen->regular);
}

// Returns a font owned by the library, or null when there is no file or it cannot be opened or
// sized. Callers skip the run on null.
TTF_Font* FontLibrary::font(Script script, const std::string& asset, bool bold, int px) {
    auto file = fileOf(script, asset, bold);
    if (file.empty()) {
        std::string what = std::string(script == Script::Devanagari ? "Devanagari" : "Latin") +
                           (bold ? " bold" : "") + " for " + asset;
        // Logged once for each mix of script, weight and asset, since this is asked again for
        // every run measured.
        if (!reported_[what]) processLog().write("text: no font file " + what);
        reported_[what] = true;
        return nullptr;
    }
    if (auto it = open_.find(file.string()); it != open_.end()) {
        Open& o = it->second;
        // A file that failed to open is kept as a null font, so it comes back as null here without
        // another try. The size is only set when it differs from the last one asked for.
        if (o.font && o.px != px) {
            if (TTF_SetFontSize(o.font.get(), px) != 0) {
                processLog().write("text: cannot size " + file.string() + " to " +
                                   std::to_string(px) + ": " + TTF_GetError());
                return nullptr;
            }
            o.px = px;
        }
        return o.font.get();
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f) {
        processLog().write("text: cannot open " + file.string() + ": " + TTF_GetError());
    } else {
        // Without the script the shaper places the short-i sign and conjuncts wrongly.
        TTF_SetFontScriptName(f, script == Script::Devanagari ? "Deva" : "Latn");
        TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    Open& o = open_[file.string()];
    o.font.reset(f);
    o.px = px;
    return f;
}

TextRenderer::TextRenderer(SDL_Renderer* r, std::vector<std::filesystem::path> dirs)
    : renderer_(r), fonts_(std::move(dirs)) {}

// Sums the widths of the script runs. A run without a font adds nothing, just as compose draws
// nothing for it.
int TextRenderer::measure(const std::string& line, const TextStyle& st, int px) {
    int total = 0;
    for (auto& run : splitScriptRuns(line)) {
        TTF_Font* f = fonts_.font(run.script, st.font, st.bold, px);
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

// Breaks at newlines and, if the style wraps, at spaces where the next word would pass the width.
// A word wider than the box is not split but gets a line to itself, and render then tries a
// smaller size. There is at least one line in the result, and a newline at the end adds an empty
// one.
std::vector<std::string> TextRenderer::wrapLines(const std::string& text, const TextStyle& st,
                                                 int px, float width) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        std::size_t nl = text.find('\n', from);
        std::string para =
            text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        // Texts with Windows line ends would otherwise carry a carriage return into the drawn
        // line.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!st.wrap) {
            lines.push_back(para);
        } else {
            std::string line;
            std::size_t i = 0;
            bool any = false;
            // The bound includes the end of the paragraph, so an empty paragraph still makes one
            // pass and a trailing space is kept as an empty last word.
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                std::string word =
                    para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                // The flag tells the first word from a line that is empty because the text began
                // with a space: " a" keeps its space, as the empty first word has already been
                // taken.
                std::string candidate = line.empty() && !any ? word : line + " " + word;
                if (any && measure(candidate, st, px) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                any = true;
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return lines;
}

TextRenderer::Metrics TextRenderer::metrics(const std::vector<std::string>& lines,
                                            const TextStyle& st, int px) {
    // Lines are spaced for the tallest font used, and runs of different fonts share a baseline.
    bool scriptUsed[2] = {false, false};
    for (auto& l : lines)
        for (auto& r : splitScriptRuns(l)) scriptUsed[static_cast<int>(r.script)] = true;
    // Lines with no runs, such as empty ones, take their height from the style's own font.
    if (!scriptUsed[0] && !scriptUsed[1])
        scriptUsed[static_cast<int>(fonts_.scriptOf(st.font))] = true;
    Metrics m;
    int skip = 0;
    for (int s = 0; s < 2; ++s) {
        if (!scriptUsed[s]) continue;
        TTF_Font* f = fonts_.font(static_cast<Script>(s), st.font, st.bold, px);
        if (!f) continue;
        m.ascent = std::max(m.ascent, TTF_FontAscent(f));
        // SDL_ttf gives the descent as a negative number below the baseline, so it is turned
        // positive here.
        m.descent = std::max(m.descent, -TTF_FontDescent(f));
        skip = std::max(skip, TTF_FontLineSkip(f));
    }
    m.lineHeight = std::max(m.ascent + m.descent, skip);
    // Mixed with Latin, a Devanagari line would be spaced for both faces' extremes at once.
    if (scriptUsed[0] && scriptUsed[1])
        m.lineHeight = static_cast<int>(std::lround(m.lineHeight * 0.92));
    // The last line counts its full ascent and descent instead of the line spacing. Three lines
    // spaced 50 apart with ascent 40 and descent 12 make 2 * 50 + 52 = 152.
    m.height = lines.empty()
                   ? 0
                   : m.lineHeight * static_cast<int>(lines.size() - 1) + m.ascent + m.descent;
    return m;
}

// Draws the lines into one surface as wide as the widest of them. Gives null when no font was
// found, which shows as a zero ascent, or when the surface cannot be made.
OwnedSurface TextRenderer::compose(const std::vector<std::string>& lines, const TextStyle& st,
                                   int px) {
    Metrics mt = metrics(lines, st, px);
    int ascent = mt.ascent, lineHeight = mt.lineHeight;
    if (ascent == 0) return nullptr;
    std::vector<int> widths;
    // Starts at 1 so that a text without width still gets a surface with a pixel in it.
    int maxW = 1;
    for (auto& l : lines) {
        widths.push_back(measure(l, st, px));
        maxW = std::max(maxW, widths.back());
    }
    OwnedSurface out(SDL_CreateRGBSurfaceWithFormat(0, maxW, std::max(1, mt.height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        int x = st.align == "left"    ? 0
                : st.align == "right" ? maxW - widths[li]
                                      : (maxW - widths[li]) / 2;
        int baseline = static_cast<int>(li) * lineHeight + ascent;
        for (auto& run : splitScriptRuns(lines[li])) {
            TTF_Font* f = fonts_.font(run.script, st.font, st.bold, px);
            if (!f || run.text.empty()) continue;
            OwnedSurface s(TTF_RenderUTF8_Blended(f, run.text.c_str(), white));
            if (!s) continue;
            int w = 0, h = 0;
            TTF_SizeUTF8(f, run.text.c_str(), &w, &h);
            // Each font's own ascent is taken off the shared baseline: with the baseline at 40, a
            // font of ascent 30 is placed at y = 10 and lines up with its taller neighbour.
            mergeCoverage(s.get(), out.get(), x, baseline - TTF_FontAscent(f));
            // Moves on by the measured width, not the surface's, so the runs add up to the same
            // total that measure gave for the alignment.
            x += w;
        }
    }
    return out;
}

// The returned image points at a texture the cache owns, so it must not be kept past the endFrame
// that frees it. An empty text gives an empty image and is not cached.
TextImage TextRenderer::render(const std::string& text, const TextStyle& st, float boxW,
                               float boxH) {
    if (text.empty()) return {};
    std::string key = text;
    // The size enters in quarter pixels and the box in whole ones, so widths 200.3 and 200.9 share
    // an entry. Whatever else changes the drawn result has to be added to this key.
    key += '\x1f' + st.font + '\x1f' + std::to_string(static_cast<int>(std::lround(st.size * 4))) +
           '\x1f' + (st.bold ? "b" : "r") + (st.wrap ? "w" : "n") + st.align + '\x1f' +
           std::to_string(static_cast<int>(boxW)) + 'x' + std::to_string(static_cast<int>(boxH));
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    ++made_;
    int full = std::max(1, static_cast<int>(std::lround(st.size)));
    int px = full;
    std::vector<std::string> lines;
    // Shrink until it fits: translations run longer than the texts the boxes were made for.
    for (;;) {
        lines = wrapLines(text, st, px, boxW);
        int widest = 0;
        for (auto& l : lines) widest = std::max(widest, measure(l, st, px));
        // Font boxes hold room for accents above and below: let them overhang a little.
        bool fits = widest <= boxW + 1 && metrics(lines, st, px).height <= boxH * 1.15f + 1;
        // Stops at half the full size even if the text still does not fit. A size of 40 goes
        // through 36, 33, 30, 27, 24 and 22 to 20; wrapping is redone each time, as smaller words
        // break elsewhere.
        if (fits || px <= full / 2) break;
        px = std::max(full / 2, static_cast<int>(px * 0.92f));
    }
    // If composing fails, the entry is stored with an empty image, so the same text is not laid
    // out again while the entry lives.
    Entry e{nullptr, {}, frame_};
    if (OwnedSurface s = compose(lines, st, px)) {
        e.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        e.image = {e.texture.get(), s->w, s->h};
        if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    }
    return (cache_[key] = std::move(e)).image;
}

// To be called once a frame, after drawing. Nothing is freed while the cache holds fewer than 256
// entries; beyond that, those not asked for in more than 120 frames go, so texts on screen keep
// their textures.
void TextRenderer::endFrame() {
    ++frame_;
    if (cache_.size() < 256) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            ++freed_;
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fl
