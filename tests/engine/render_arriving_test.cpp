// Pictures still on their way: the web build fetches the levels' pictures once the map is up.
// A screen that needs one of them before it has come is not drawn with a hole: the frame waits
// whole, the game holds still and takes no touches, and once the pictures are in the screen
// shows and play goes on. A picture that never comes is the missing picture it always was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "app/window/game_loop.hpp"
#include "app/window/window.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

using ArrivingPictures = RenderFixture;

TEST_F(ArrivingPictures, AFrameWantingAPictureOnItsWayIsNotShownUntilItComes) {
    // The fixture's stranger wears a picture no folder has: here it is on its way, with no file
    // yet or with the empty one the web page lays out for it.
    for (bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "an empty file" : "no file");
        TempDir extra;
        const auto file = extra.path / "art/characters/no_such_picture.png";
        std::filesystem::create_directories(file.parent_path());
        if (laidOut) std::ofstream{file};
        OffscreenRenderer r({extra.path, bundledContent()});
        ASSERT_TRUE(r.ok()) << r.error();
        r.scene().textures().setArriving(true);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(r.render(*world), nullptr) << "a frame with a hole was shown";
            EXPECT_TRUE(r.scene().lastStats().waiting);
        }
        std::filesystem::copy_file(bundledContent() / "art/characters/goat.png", file,
                                   std::filesystem::copy_options::overwrite_existing);
        r.scene().textures().setArriving(false);
        SDL_Surface* shown = r.render(*world);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(r.scene().lastStats().waiting);

        // The same picture as a renderer that had it from the start.
        OffscreenRenderer had({extra.path, bundledContent()});
        ASSERT_TRUE(had.ok()) << had.error();
        EXPECT_EQ(Picture::of(shown).px, Picture::of(had.render(*world)).px);
    }
}

TEST_F(ArrivingPictures, APictureThatNeverCameIsMissingOnceEverythingIsIn) {
    Picture usual = shot();
    OffscreenRenderer r({bundledContent()});
    ASSERT_TRUE(r.ok()) << r.error();
    r.scene().textures().setArriving(true);
    EXPECT_EQ(r.render(*world), nullptr);
    r.scene().textures().setArriving(false);
    SDL_Surface* shown = r.render(*world);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Picture::of(shown).px, usual.px) << "the stand-in for a missing picture differs";
}

// The whole window loop over the shipped content, the banks and boats held back as the web
// build holds the levels' pictures back: their files are there, empty, until they come.
struct ArrivingInTheWindow : ::testing::Test {
    TempDir root, data;
    std::filesystem::path content = root.path / "content", heldBack = root.path / "held";
    std::unique_ptr<GameLoop> loop;
    std::vector<std::pair<bool, std::string>> told;

    void SetUp() override {
        std::filesystem::copy(bundledContent(), content, std::filesystem::copy_options::recursive);
        std::filesystem::copy(content / "art/scenery", heldBack,
                              std::filesystem::copy_options::recursive);
        for (auto& e : std::filesystem::recursive_directory_iterator(content / "art/scenery"))
            if (e.is_regular_file()) std::filesystem::resize_file(e.path(), 0);
        // The game looks in its bundled content after the one it is given: here they are one.
        setenv("FERRYLOGIC_CONTENT_DIR", content.c_str(), 1);
        AppOptions app;
        app.contentDir = content;
        app.dataDir = data.path;
        GameLoop::Options options;
        options.mayWait = false;
        options.onWaiting = [this](bool on, const std::string& words) {
            told.emplace_back(on, words);
        };
        std::string error;
        loop = GameLoop::start(app, options, error);
        ASSERT_TRUE(loop) << error;
        loop->setContentArriving(true);
    }
    void TearDown() override {
        if (loop) loop->endGame();
        loop.reset();
        SDL_Quit();
        unsetenv("FERRYLOGIC_CONTENT_DIR");
    }
    // Runs frames until `done` holds; a guard against a hang, not a measure of time.
    bool frameUntil(const std::function<bool()>& done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            loop->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A finger laid on and lifted from `path`'s control, as SDL reports it.
    void touch(const std::string& path) {
        Object* o = loop->world().find(path);
        ASSERT_TRUE(o) << path;
        const SceneLayout layout = SceneLayout::build(loop->world());
        const UIElement* e = layout.element(o);
        ASSERT_TRUE(e) << path;
        SDL_Window* window = SDL_GetWindowFromID(1);
        ASSERT_TRUE(window);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const FramePlacement place = framePlacement(w, h, w, h);
        const float x =
            (static_cast<float>(place.frame.x) + (e->rect.x + e->rect.w / 2) * place.scale) /
            static_cast<float>(w);
        const float y =
            (static_cast<float>(place.frame.y) + (e->rect.y + e->rect.h / 2) * place.scale) /
            static_cast<float>(h);
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event ev{};
            ev.type = type;
            ev.tfinger.timestamp = SDL_GetTicks();
            ev.tfinger.touchId = 1;
            ev.tfinger.fingerId = 1;
            ev.tfinger.x = x;
            ev.tfinger.y = y;
            SDL_PushEvent(&ev);
            frames(2);
        }
    }
    bool rulesOpen() { return loop->world().find("Rulespopup") != nullptr; }
};

TEST_F(ArrivingInTheWindow, ALevelOpenedBeforeItsPicturesCameWaitsHoldingStillAndThenPlaysOn) {
    ASSERT_TRUE(frameUntil([&] { return loop->firstFrameSeconds() >= 0; }));
    EXPECT_FALSE(loop->waitingForContent()) << "the map waited for a level's pictures";
    EXPECT_TRUE(told.empty());

    Object* button = loop->world().find("LevelButton1");
    ASSERT_TRUE(button);
    button->getComponent<Button>()->click();
    ASSERT_TRUE(frameUntil([&] { return loop->waitingForContent(); })) << "the level never waited";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].first);
    EXPECT_EQ(told[0].second, "Loading…");
    ASSERT_TRUE(rulesOpen()) << "the level and its rules are there, only not yet shown";

    // It holds still: no time passes for the level and a touch on its rules' close button is
    // not taken.
    const double held = loop->world().time();
    touch("RulesCloseButton");
    frames(20);
    EXPECT_EQ(loop->world().time(), held);
    EXPECT_TRUE(rulesOpen()) << "a touch on a screen the player cannot see was taken";
    EXPECT_TRUE(loop->waitingForContent());

    std::filesystem::copy(heldBack, content / "art/scenery",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    loop->setContentArriving(false);
    ASSERT_TRUE(frameUntil([&] { return !loop->waitingForContent(); }));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[1].first);
    ASSERT_TRUE(frameUntil([&] { return loop->world().time() > held; })) << "play did not go on";
    frames(5);
    ASSERT_TRUE(rulesOpen()) << "the touch given while waiting was taken afterwards";
    // The same touch now lands.
    touch("RulesCloseButton");
    EXPECT_TRUE(frameUntil([&] { return !rulesOpen(); })) << "the touch missed after the wait";
}

}  // namespace
}  // namespace fl::test
