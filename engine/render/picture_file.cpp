/*
 * Moves pictures between files and SDL surfaces, through libpng's simplified API where it is built
 * in and through SDL_image otherwise. Both variants offer the same two functions and report
 * failure by a null or false result with the library's message in error.
 */
#include "engine/render/picture_file.hpp"

#if FERRY_HAVE_LIBPNG
#include <png.h>

#include <cstring>
#else
#include <SDL_image.h>
#endif

namespace fl {

#if FERRY_HAVE_LIBPNG

namespace {

// libpng's 8-bit channel orders that are SDL's ARGB8888 in memory.
constexpr png_uint_32 kArgbInMemory =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

}  // namespace

OwnedSurface loadPicture(const std::filesystem::path& file, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str())) {
        error = img.message;
        return nullptr;
    }
    // Pictures without transparency stay at three bytes a pixel.
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Setting the format after the header is read asks libpng to convert the pixels to the layout
    // of the surface created next.
    img.format = alpha ? kArgbInMemory : PNG_FORMAT_RGB;
    OwnedSurface s(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(img.width), static_cast<int>(img.height), alpha ? 32 : 24,
        alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24));
    if (!s) {
        error = SDL_GetError();
        // The started read holds memory that png_image_finish_read would release, so leaving
        // before that call has to free it.
        png_image_free(&img);
        return nullptr;
    }
    // The surface's own pitch is passed because SDL may pad rows: five RGB pixels take 15 bytes,
    // but the row is rounded up to 16.
    if (!png_image_finish_read(&img, nullptr, s->pixels, s->pitch, nullptr)) {
        error = img.message;
        return nullptr;
    }
    return s;
}

bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    // Converting first lets callers pass a surface of another pixel format, as the writer below is
    // told to expect ARGB only. The copy is released on return.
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
    OwnedSurface s(IMG_Load(file.c_str()));
    if (!s) error = IMG_GetError();
    return s;
}

bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    if (IMG_SavePNG(surface, file.c_str()) == 0) return true;
    error = IMG_GetError();
    return false;
}

#endif

}  // namespace fl
