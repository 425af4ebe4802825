#pragma once
// Screenshots without a display: the scene drawn by the same renderer as the window, into a
// 1080x1920 software surface, saved as PNG.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/scene_renderer.hpp"

namespace fl {

class World;

// Starts the font and picture libraries once per process (no display needed).
bool initRenderLibraries(std::string& error);

class OffscreenRenderer {
public:
    explicit OffscreenRenderer(std::vector<std::filesystem::path> assetDirs);
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    // Draws the scene; the returned surface (ARGB8888, 1080x1920) stays owned by this object.
    // With a budget (see SceneRenderer::draw), null while the picture is unfinished.
    SDL_Surface* render(World& world, double budgetSeconds = 0);
    bool savePng(World& world, const std::filesystem::path& file, std::string& error);
    SceneRenderer& scene() { return *scene_; }

private:
    OwnedSurface surface_;
    OwnedRenderer renderer_;  // draws into surface_
    std::unique_ptr<SceneRenderer> scene_;  // draws with renderer_
    std::string error_;
};

}  // namespace fl
