/*
 * Reads and writes picture files as SDL surfaces, using libpng's simplified interface when
 * FERRY_HAVE_LIBPNG is set and SDL_image otherwise. In both builds loadPicture first asks
 * pictureFileProblem, which looks at the file's type, size and header without decoding, and only
 * then hands the path to the decoder. Failures come back as null or false with the reason in
 * error.
 */
#include "engine/render/picture_file.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if FERRY_HAVE_LIBPNG
#include <png.h>
#else
#include <SDL_image.h>
#endif

namespace fl {

std::string pictureFileProblem(const std::filesystem::path& file) {
    // The type is known only after opening, so the flags guard the open itself: without O_NONBLOCK
    // a pipe with no writer would hang here, and O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    if (st.st_size > kMaxPictureFileBytes) {
        ::close(fd);
        return "larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MiB";
    }
    // Signature, then the first chunk, which must be the header: length, "IHDR", width, height.
    unsigned char head[24];
    ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A file under 24 bytes gives a short count and a failed read gives -1; both stop here before
    // the unfilled head is compared.
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return "not a PNG picture";
    // PNG stores numbers with the highest byte first: 00 00 04 38 is 1080. The bytes are widened
    // to unsigned before shifting, as a high byte of 0x80 or more would overflow an int.
    auto be32 = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) | (std::uint32_t(head[at + 2]) << 8) |
               std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The sides are compared unsigned, so a huge value cannot pass as negative, and the product is
    // taken in long long. 4096x4096 is just allowed.
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(kMaxPictureSide) ||
        h > static_cast<std::uint32_t>(kMaxPictureSide) || static_cast<long long>(w) * h > kMaxPicturePixels)
        return "its header gives " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
               std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide) + " are read";
    return {};
}

#if FERRY_HAVE_LIBPNG

namespace {

// libpng's 8-bit channel orders that are SDL's ARGB8888 in memory.
constexpr png_uint_32 kArgbInMemory =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

}  // namespace

OwnedSurface loadPicture(const std::filesystem::path& file, std::string& error) {
    // The assignment also clears any message left in error by an earlier call.
    if (error = pictureFileProblem(file); !error.empty()) return nullptr;
    png_image img;
    // libpng requires the structure zeroed and its version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str())) {
        error = img.message;
        return nullptr;
    }
    // Pictures without transparency stay at three bytes a pixel.
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Setting the format after the header is read makes libpng convert to it, so palette or 16-bit
    // pictures arrive as 8-bit channels too.
    img.format = alpha ? kArgbInMemory : PNG_FORMAT_RGB;
    OwnedSurface s(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(img.width), static_cast<int>(img.height), alpha ? 32 : 24,
        alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24));
    if (!s) {
        error = SDL_GetError();
        // Needed on this path only: libpng frees its own state when beginning fails and when
        // png_image_finish_read returns, whatever the result.
        png_image_free(&img);
        return nullptr;
    }
    // Passes the surface's pitch as the row stride, because SDL may pad rows: 5 RGB pixels take 15
    // bytes but a pitch of 16.
    if (!png_image_finish_read(&img, nullptr, s->pixels, s->pitch, nullptr)) {
        error = img.message;
        return nullptr;
    }
    return s;
}

bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    // Works on a converted copy, so a surface in another format can be saved and the caller's
    // stays unchanged.
    OwnedSurface argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) {
        error = SDL_GetError();
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(argb->w);
    img.height = static_cast<png_uint_32>(argb->h);
    img.format = kArgbInMemory;
    SDL_LockSurface(argb.get());
    bool ok = png_image_write_to_file(&img, file.c_str(), 0, argb->pixels, argb->pitch, nullptr);
    SDL_UnlockSurface(argb.get());
    if (!ok) error = img.message;
    return ok;
}

#else

// Where libpng is not at hand (the web build), the picture library reads and writes them.
OwnedSurface loadPicture(const std::filesystem::path& file, std::string& error) {
    // SDL_image can decode other formats as well; the check first keeps this build to PNG and to
    // the same size limits.
    if (error = pictureFileProblem(file); !error.empty()) return nullptr;
    OwnedSurface s(IMG_Load(file.c_str()));
    if (!s) error = IMG_GetError();
    return s;
}

bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    // IMG_SavePNG returns 0 on success, the reverse of libpng's write call.
    if (IMG_SavePNG(surface, file.c_str()) == 0) return true;
    error = IMG_GetError();
    return false;
}

#endif

}  // namespace fl
