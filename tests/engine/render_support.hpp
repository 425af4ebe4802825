#pragma once
// Shared by the renderer tests: a world over the fixture scene, drawn offscreen with the
// game's bundled art and fonts, and a few measures of the pictures it gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/layout.hpp"
#include "engine/render/offscreen.hpp"
#include "test_support.hpp"

namespace fl::test {

inline std::filesystem::path bundledContent() {
    return FERRY_CONTENT_DIR;
}

// A copy of a rendered frame, so two states of a scene can be compared.
struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> px;  // ARGB

    static Picture of(SDL_Surface* s) {
        Picture p;
        if (!s) return p;
        p.w = s->w;
        p.h = s->h;
        p.px.resize(static_cast<std::size_t>(p.w * p.h));
        SDL_LockSurface(s);
        for (int y = 0; y < p.h; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        y * s->pitch);
            std::copy(row, row + p.w, p.px.begin() + y * p.w);
        }
        SDL_UnlockSurface(s);
        return p;
    }
    Uint32 at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    static float luma(Uint32 c) {
        return 0.299f * static_cast<float>((c >> 16) & 255) +
               0.587f * static_cast<float>((c >> 8) & 255) + 0.114f * static_cast<float>(c & 255);
    }
    float meanLuma(const ScreenRect& r) const {
        double sum = 0;
        long n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x, ++n)
                sum += luma(at(x, y));
        return n ? static_cast<float>(sum / static_cast<double>(n)) : 0;
    }
    std::size_t distinctColours(const ScreenRect& r) const {
        std::set<Uint32> s;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                s.insert(at(x, y) & 0xF0F0F0u);
        return s.size();
    }
    // Share of the pixels in `r` that differ noticeably from `o`.
    float differs(const Picture& o, const ScreenRect& r) const {
        long n = 0, d = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x, ++n)
                if (std::abs(luma(at(x, y)) - luma(o.at(x, y))) > 24) ++d;
        return n ? static_cast<float>(d) / static_cast<float>(n) : 0;
    }
};

// The whole game from its bundled content, played by script and drawn offscreen.
struct GameOnScreen : ::testing::Test {
    TempDir data;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<OffscreenRenderer> renderer;

    void SetUp() override {
        AppOptions opt;
        opt.contentDir = bundledContent();
        opt.dataDir = data.path;
        app = std::make_unique<GameApp>(opt);
        ASSERT_EQ(app->loadError(), "");
        renderer = std::make_unique<OffscreenRenderer>(
            std::vector<std::filesystem::path>{bundledContent()});
        ASSERT_TRUE(renderer->ok()) << renderer->error();
    }
    void play(const std::string& script) {
        ScriptRunner runner(*app);
        std::string err;
        ASSERT_EQ(runner.runText(script, "play", err), 0) << err;
    }
};

struct RenderFixture : WorldFixture {
    std::unique_ptr<OffscreenRenderer> renderer;
    Object* scene = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        renderer = std::make_unique<OffscreenRenderer>(
            std::vector<std::filesystem::path>{bundledContent()});
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        scene = world->instantiateOrThrow("render/scene");
        world->step();
    }
    // A path below the scene's root, e.g. "HUD/Title".
    Object& obj(const std::string& path) {
        Object* o = scene->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Picture shot(const char* name = nullptr) {
        Picture p = Picture::of(renderer->render(*world));
        // FERRY_RENDER_OUT=dir keeps the pictures for a person to look at.
        if (const char* dir = std::getenv("FERRY_RENDER_OUT"); dir && name) {
            std::string err;
            renderer->savePng(*world, std::filesystem::path(dir) / (std::string(name) + ".png"),
                              err);
        }
        return p;
    }
    ScreenRect rectOf(const std::string& path) {
        SceneLayout l = SceneLayout::build(*world);
        const UIElement* e = l.element(&obj(path));
        return e ? e->rect : ScreenRect{};
    }
};

}  // namespace fl::test
