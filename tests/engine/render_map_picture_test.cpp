// The level map's picture as the map stacks it up the scroll: each copy's bottom row runs on
// from the top row of the one below (no seam in the meadow, the river at the same place), and
// the river line the map places its buttons along lies down the middle of the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/picture_file.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

// The levelmap component of the main scene, as the content has it.
nlohmann::json levelmapOfMainScene() {
    std::ifstream in(bundledContent() / "scenes" / "main.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "levelmap") found = j;
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    walk(scene);
    return found;
}

Picture load(const std::string& sprite) {
    std::string error;
    OwnedSurface s = loadPicture(bundledContent() / (sprite + ".png"), error);
    EXPECT_TRUE(s) << sprite << ": " << error;
    if (!s) return {};
    OwnedSurface argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    return Picture::of(argb.get());
}

int channelGap(Uint32 a, Uint32 b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

// How many pixels of row `ya` of `a` differ clearly from those of row `yb` of `b` right under
// or over them.
int changedAcross(const Picture& a, int ya, const Picture& b, int yb) {
    int n = 0;
    for (int x = 0; x < a.w; ++x)
        if (channelGap(a.px[static_cast<std::size_t>(ya * a.w + x)],
                       b.px[static_cast<std::size_t>(yb * b.w + x)]) > 12)
            ++n;
    return n;
}

bool water(Uint32 p) {
    int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
        b = static_cast<int>(p & 0xFF);
    return b > r + 40 && b > g + 10;
}

struct MapPicture : ::testing::Test {
    nlohmann::json map = levelmapOfMainScene();
    std::vector<std::string> backdrops;
    float tileHeight = 0;
    std::vector<std::pair<float, float>> river;
    void SetUp() override {
        ASSERT_TRUE(map.is_object()) << "the main scene has its level map";
        backdrops = map.at("backdrops").get<std::vector<std::string>>();
        tileHeight = map.at("tileHeight").get<float>();
        for (auto& p : map.at("river"))
            river.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
        ASSERT_FALSE(backdrops.empty());
        ASSERT_GE(river.size(), 2u);
    }
};

// Stacked as the map stacks them: a screen wide, a tile high, and where one copy meets the
// next the rows change no more than they do from one row to the next inside the picture.
TEST_F(MapPicture, EachCopyRunsOnFromTheOneBelowWithoutASeam) {
    std::vector<Picture> tiles;
    for (auto& b : backdrops) tiles.push_back(load(b));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(backdrops[i]);
        const Picture& p = tiles[i];
        ASSERT_GT(p.w, 0);
        const float scale = 1080.0f / static_cast<float>(p.w);
        EXPECT_NEAR(static_cast<float>(p.h) * scale, tileHeight, scale / 2)
            << "drawn a screen wide, the picture is as high as the map's tiles";
        // Inside the picture: how much a row changes from the one under it, at most, in half
        // the rows (the tops of trees and roofs and the edges of the meadow's patches change
        // the others more).
        std::vector<int> inside;
        for (int y = 0; y + 1 < p.h; ++y) inside.push_back(changedAcross(p, y, p, y + 1));
        std::sort(inside.begin(), inside.end());
        const int usual = inside[inside.size() / 2];
        const Picture& above = tiles[(i + 1) % tiles.size()];
        ASSERT_EQ(above.w, p.w);
        const int seam = changedAcross(above, above.h - 1, p, 0);
        EXPECT_LE(seam, usual) << "pixels that change where the next copy begins";
    }
}

// The river line over one copy (bottom to top, from the picture's centre, in the 1080-wide
// map's pixels) runs down the middle of the water in every picture, from edge to edge: each of
// its points is as far from the banks as the most central one.
TEST_F(MapPicture, TheRiverLineRunsDownTheMiddleOfTheWater) {
    EXPECT_FLOAT_EQ(river.front().second, -tileHeight / 2) << "from the bottom edge";
    EXPECT_FLOAT_EQ(river.back().second, tileHeight / 2) << "to the top edge";
    EXPECT_NEAR(river.front().first, river.back().first, 1) << "where the next copy takes over";
    for (auto& b : backdrops) {
        SCOPED_TRACE(b);
        Picture p = load(b);
        ASSERT_GT(p.w, 0);
        const float scale = 1080.0f / static_cast<float>(p.w);
        // How far from the point the nearest pixel that is not water lies, in the picture's
        // pixels (the edges of the picture not counted: the river runs on past them).
        auto clearance = [&](int px, int py) {
            const int reach = 80;
            float nearest = reach;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    int x = px + dx, y = py + dy;
                    if (x < 0 || x >= p.w || y < 0 || y >= p.h) continue;
                    if (!water(p.px[static_cast<std::size_t>(y * p.w + x)]))
                        nearest = std::min(
                            nearest, std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
                }
            return nearest;
        };
        std::vector<float> clear;
        for (auto [x, y] : river) {
            int px = static_cast<int>(std::lround((x + 540) / scale));
            int py =
                std::clamp(static_cast<int>(std::lround((tileHeight / 2 - y) / scale)), 0, p.h - 1);
            clear.push_back(px >= 0 && px < p.w ? clearance(px, py) : 0);
        }
        const float widest = *std::max_element(clear.begin(), clear.end());
        EXPECT_GT(widest * scale, 40) << "the water is as wide as a river";
        for (std::size_t i = 0; i < river.size(); ++i)
            EXPECT_GE(clear[i] * scale, widest * scale - 6)
                << "river point " << river[i].first << ", " << river[i].second;
    }
}

}  // namespace
}  // namespace fl::test
