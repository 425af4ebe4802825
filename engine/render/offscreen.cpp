/*
 * Draws a world into a software surface in memory and can save the result as a picture. The
 * constructor builds surface, renderer and scene renderer in that order, each using the one
 * before; when a step fails it stops with error_ set and ok() false, which render() and savePng()
 * check first.
 */
#include "engine/render/offscreen.hpp"

#include <SDL_ttf.h>

#include "engine/core/world.hpp"
#include "engine/render/picture_file.hpp"

namespace fl {

bool initRenderLibraries(std::string& error) {
    // The outcome of the first call is kept: later calls report the same failure again without
    // another attempt.
    static bool done = false;
    static std::string failure;
    if (!done) {
        done = true;
        // Scaled pictures and text look smooth only with linear filtering, set before textures.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (TTF_Init() != 0)
            failure = std::string("cannot start the text library: ") + TTF_GetError();
    }
    error = failure;
    return failure.empty();
}

OffscreenRenderer::OffscreenRenderer(std::vector<std::filesystem::path> dirs) {
    if (!initRenderLibraries(error_)) return;
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kScreenWidth),
                                                  static_cast<int>(kScreenHeight), 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
    // A missing surface leaves renderer_ null too, so the check below covers both failures.
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        error_ = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
        return;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_.get(), std::move(dirs));
}

SDL_Surface* OffscreenRenderer::render(World& world, double budgetSeconds) {
    if (!ok()) return nullptr;
    if (!scene_->draw(world, SceneLayout::build(world), {}, budgetSeconds)) return nullptr;
    // SDL may queue draw commands; flushing carries them out, so the pixels are complete before
    // the caller reads the surface.
    SDL_RenderFlush(renderer_.get());
    return surface_.get();
}

bool OffscreenRenderer::savePng(World& world, const std::filesystem::path& file,
                                std::string& error) {
    if (!ok()) {
        error = error_;
        return false;
    }
    SDL_Surface* s = render(world);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    if (!savePicture(s, file, why)) {
        error = "cannot write " + file.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace fl
