#include "app/window/register.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/core/commands.hpp"
#include "app/core/play.hpp"
#include "app/core/script.hpp"
#include "engine/render/offscreen.hpp"
#include "engine/ui/ad_layout.hpp"
#include "engine/ui/layout.hpp"

namespace fl {

namespace {

// Where a thing is on the reference screen: lets a window test click what a script names.
void locateCommand(ScriptEnv& env, const std::vector<std::string>& a) {
    Object& o = env.object(a[0]);
    Vec2 p;
    if (!screenPosition(SceneLayout::build(env.world()), o, p))
        throw ScriptError{a[0] + " is not on the screen"};
    p = sceneViewport(currentAdScreen(env.world())).toScreen(p);  // the banner's room
    std::printf("locate %s %d %d\n", a[0].c_str(), static_cast<int>(std::lround(p.x)),
                static_cast<int>(std::lround(p.y)));
    std::fflush(stdout);
}

// One renderer per content directory is kept, so a script taking many screenshots opens its
// fonts and pictures once.
bool screenshot(World& world, const std::string& file, std::string& error) {
    static std::unique_ptr<OffscreenRenderer> renderer;
    static std::vector<std::filesystem::path> dirsOfRenderer;
    auto dirs = assetDirsFor(world);
    if (!renderer || dirs != dirsOfRenderer) {
        renderer = std::make_unique<OffscreenRenderer>(dirs);
        dirsOfRenderer = dirs;
    }
    return renderer->savePng(world, file, error);
}

}  // namespace

void registerWindowCommands() {
    playHook() = runWindow;
    screenshotHook() = screenshot;
    registerScriptCommand("locate", "locate NAME", locateCommand);
}

}  // namespace fl
