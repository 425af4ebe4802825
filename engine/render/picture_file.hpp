#pragma once
// Picture files: PNG read into and written from SDL surfaces.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/render/sdl_owned.hpp"

namespace fl {

// The picture in `file`: 24-bit RGB when it has no transparency, else 32-bit ARGB; null with
// `error` set when it cannot be read. The size its header gives is checked before anything is
// allocated: a few bytes may claim gigabytes of pixels. Special files and files beyond
// kMaxPictureFileBytes are not read.
OwnedSurface loadPicture(const std::filesystem::path& file, std::string& error);
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;
inline constexpr long long kMaxPictureFileBytes = 32LL << 20;
// The checks above on the file's first bytes: empty when it may be read, else why not.
std::string pictureFileProblem(const std::filesystem::path& file);
bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

}  // namespace fl
