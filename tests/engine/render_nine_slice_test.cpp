// Nine-sliced pictures are kept as a narrowed source when their middle columns are alike: the
// bakes from it must be the very pixels the whole picture gives, at every size a box can take.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/nine_slice.hpp"
#include "engine/render/picture_file.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

std::vector<Uint32> pixelsOf(SDL_Surface* s) {
    std::vector<Uint32> px;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        px.insert(px.end(), row, row + s->w);
    }
    SDL_UnlockSurface(s);
    return px;
}

OwnedSurface argbPicture(int w, int h, Uint32 (*colour)(int x, int y)) {
    OwnedSurface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                colour(x, y);
    return s;
}

TEST(NineSlice, NarrowedSourcesOfTheGameBakeTheSamePixels) {
    const auto art = std::filesystem::path(FERRY_CONTENT_DIR) / "art";
    std::ifstream in(art / "slices.json");
    const auto slices = nlohmann::json::parse(in);
    ASSERT_FALSE(slices.empty());
    // Boxes smaller than the border, the sizes the game bakes, sizes past the picture's own,
    // and very wide or tall ones.
    const std::pair<int, int> sizes[] = {{1, 1},      {3, 200},    {50, 50},     {119, 121},
                                         {201, 199},  {440, 120},  {460, 120},   {660, 112},
                                         {900, 1200}, {901, 1199}, {1500, 2000}, {2000, 40}};
    for (auto it = slices.begin(); it != slices.end(); ++it) {
        SCOPED_TRACE(it.key());
        const int border = it.value().get<int>();
        std::string error;
        OwnedSurface read = loadPicture(art / (it.key().substr(4) + ".png"), error);
        ASSERT_TRUE(read) << error;
        OwnedSurface whole(SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        OwnedSurface narrow = narrowSliceSource(whole.get(), border);
        // The game's frames and buttons all have such a middle; the comparison is not vacuous.
        ASSERT_TRUE(narrow);
        EXPECT_LT(narrow->w, whole->w / 2);
        EXPECT_EQ(narrow->h, whole->h);
        // Kept packed, with its runs of alike rows stored once, and unpacked to bake.
        PackedPicture packed = PackedPicture::pack(narrow.get());
        EXPECT_LE(packed.storedRows(), static_cast<std::size_t>(whole->h));
        // The panel's middle is one row many times over (the buttons have a gradient).
        if (it.key() == "art/ui/panel") {
            EXPECT_LT(packed.storedRows(), static_cast<std::size_t>(whole->h) / 4);
        }
        OwnedSurface unpacked = packed.unpack();
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(pixelsOf(unpacked.get()), pixelsOf(narrow.get()));
        for (auto [w, h] : sizes) {
            OwnedSurface a = nineSlice(whole.get(), border, w, h),
                         b = nineSlice(unpacked.get(), border, w, h);
            ASSERT_TRUE(a && b);
            EXPECT_EQ(pixelsOf(a.get()), pixelsOf(b.get())) << w << "x" << h;
        }
    }
}

TEST(NineSlice, OnlyAPictureWithAlikeMiddleColumnsIsNarrowed) {
    // Rows of different colours, columns alike: narrowed.
    auto striped =
        argbPicture(100, 60, [](int, int y) { return 0xff000000u | static_cast<Uint32>(y * 4); });
    EXPECT_TRUE(narrowSliceSource(striped.get(), 20));
    // One middle pixel differs: kept whole.
    auto dotted = argbPicture(
        100, 60, [](int x, int y) { return x == 70 && y == 59 ? 0xffffffffu : 0xff000000u; });
    EXPECT_FALSE(narrowSliceSource(dotted.get(), 20));
    // A difference inside the border does not matter.
    auto cornered = argbPicture(
        100, 60, [](int x, int y) { return x == 99 && y == 0 ? 0xffffffffu : 0xff000000u; });
    EXPECT_TRUE(narrowSliceSource(cornered.get(), 20));
    // No middle worth narrowing, no border, or not 32-bit.
    auto small = argbPicture(48, 60, [](int, int) { return 0xff000000u; });
    EXPECT_FALSE(narrowSliceSource(small.get(), 20));
    EXPECT_FALSE(narrowSliceSource(striped.get(), 0));
    OwnedSurface rgb(SDL_CreateRGBSurfaceWithFormat(0, 100, 60, 24, SDL_PIXELFORMAT_RGB24));
    EXPECT_FALSE(narrowSliceSource(rgb.get(), 20));
}

TEST(NineSlice, APackedPictureUnpacksToTheSamePixels) {
    // Runs of alike rows, a single odd row, alike rows apart (not a run: both kept), one row.
    auto rowed = argbPicture(7, 9, [](int x, int y) {
        const int band[9] = {0, 0, 0, 1, 0, 2, 2, 2, 3};
        return 0xff000000u | static_cast<Uint32>(band[y] * 40 + (band[y] == 1 ? x : 0));
    });
    PackedPicture p = PackedPicture::pack(rowed.get());
    EXPECT_EQ(p.width(), 7);
    EXPECT_EQ(p.height(), 9);
    EXPECT_EQ(p.storedRows(), 5u);
    OwnedSurface back = p.unpack();
    ASSERT_TRUE(back);
    EXPECT_EQ(pixelsOf(back.get()), pixelsOf(rowed.get()));
    auto line = argbPicture(3, 1, [](int x, int) { return 0xff000000u | static_cast<Uint32>(x); });
    OwnedSurface lineBack = PackedPicture::pack(line.get()).unpack();
    ASSERT_TRUE(lineBack);
    EXPECT_EQ(pixelsOf(lineBack.get()), pixelsOf(line.get()));
    // Nothing to pack: empty, and nothing unpacked.
    EXPECT_TRUE(PackedPicture::pack(nullptr).empty());
    OwnedSurface rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    EXPECT_TRUE(PackedPicture::pack(rgb.get()).empty());
    EXPECT_FALSE(PackedPicture().unpack());
}

}  // namespace
}  // namespace fl::test
