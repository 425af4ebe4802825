// Picture files the game did not make: their header is believed only within bounds, checked
// before any pixel memory is taken, and every refusal says what is wrong with the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "engine/render/picture_file.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// A PNG signature and header chunk claiming w x h, then a few bytes of nothing: 74 bytes.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    // The signature holds no zero byte, so a plain literal is enough here; the depth and colour
    // bytes further down need an explicit length.
    std::string s = "\x89PNG\r\n\x1a\n";
    // PNG stores its numbers high byte first, so 4096 (0x1000) goes out as 00 00 10 00.
    auto be32 = [&](std::uint32_t v) {
        for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    be32(13);
    s += "IHDR";
    be32(w);
    be32(h);
    // The length is given because the literal holds zero bytes: without it the string would end
    // after the first two.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // the checksum is never reached
    // 33 bytes are written by now, so 41 zeros follow. The total must stay at or above what is
    // written, or the unsigned subtraction wraps.
    s += std::string(74 - s.size(), '\0');
    return s;
}

struct BadPicture {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* error;
};
// GoogleTest finds this by argument type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const BadPicture& c, std::ostream* os) {
    *os << c.name;
}

class PictureFile : public ::testing::TestWithParam<BadPicture> {};

TEST_P(PictureFile, IsRefusedBeforeAnyPixelMemoryWithAClearError) {
    TempDir dir;
    auto file = dir.path / "picture.png";
    GetParam().make(file);
    std::string error;
    EXPECT_EQ(loadPicture(file, error), nullptr);
    EXPECT_EQ(error, GetParam().error);
    // The check alone must give the same words as the full load.
    EXPECT_EQ(pictureFileProblem(file), GetParam().error);
}

// The temporary stream closes at the end of the statement, so the bytes are on file before
// anything reads or resizes it.
void write(const std::filesystem::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary) << bytes;
}

// Truncated keeps 20 bytes, which end right after the width. Opening a Fifo to read would normally
// block, as nothing writes to it.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureFile,
    ::testing::Values(
        BadPicture{"HeaderClaims16384Square", [](auto& f) { write(f, pngHeader(16384, 16384)); },
                   "its header gives 16384x16384 pixels; at most 4096x4096 are read"},
        BadPicture{"HeaderClaims60000Square", [](auto& f) { write(f, pngHeader(60000, 60000)); },
                   "its header gives 60000x60000 pixels; at most 4096x4096 are read"},
        BadPicture{"HeaderClaimsFourBillionWide",
                   [](auto& f) { write(f, pngHeader(0xFFFFFFFFu, 1)); },
                   "its header gives 4294967295x1 pixels; at most 4096x4096 are read"},
        BadPicture{"HeaderClaimsNoPixels", [](auto& f) { write(f, pngHeader(0, 10)); },
                   "its header gives 0x10 pixels; at most 4096x4096 are read"},
        BadPicture{"NotAPng", [](auto& f) { write(f, "GIF89a and so on, long enough to read"); },
                   "not a PNG picture"},
        BadPicture{"Truncated", [](auto& f) { write(f, pngHeader(10, 10).substr(0, 20)); },
                   "not a PNG picture"},
        BadPicture{"Fifo", [](auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                   "not a regular file"},
        BadPicture{"BeyondTheFileSizeLimit",
                   [](auto& f) {
                       // A small, valid size in the header leaves the file's length as the only
                       // reason to refuse it.
                       write(f, pngHeader(10, 10));
                       std::filesystem::resize_file(f, kMaxPictureFileBytes + 1);
                   },
                   "larger than 32 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFileLimits, TheShippedPicturesAndTheLargestAllowedHeaderPass) {
    TempDir dir;
    // Exactly 4096 a side is still allowed. Only the header check is asked, since no pixel data
    // follows.
    write(dir.path / "edge.png", pngHeader(4096, 4096));
    EXPECT_EQ(pictureFileProblem(dir.path / "edge.png"), "");
    std::string error;
    auto shipped = std::filesystem::path(FERRY_CONTENT_DIR) / "art/ui/button.png";
    auto s = loadPicture(shipped, error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_GT(s->w, 0);
}

}  // namespace
}  // namespace fl::test
