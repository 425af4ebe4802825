#pragma once
// Picture files: PNG read into and written from SDL surfaces.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/render/sdl_owned.hpp"

namespace fl {

// The picture in `file`: 24-bit RGB when it has no transparency, else 32-bit ARGB; null with
// `error` set when it cannot be read.
OwnedSurface loadPicture(const std::filesystem::path& file, std::string& error);
bool savePicture(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

}  // namespace fl
