// The level list: any list is read by the template loader as the game reads its own (refused
// with a message, or built whole), the map offers what it can, and the first levels load (or
// are refused) through the level manager. One game serves the whole run (building a game for
// each input took almost all of each run): each input is read as the list in place of the
// shipped one, and afterwards the game goes back to the shipped list, the map as it was and
// the progress of a fresh start, so no input sees what an earlier one did to them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/data/resources.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "fuzz/fuzz_support.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/levelmanager1.hpp"

namespace {

const char* const kList = "levels/list";

struct Game {
    std::filesystem::path content = fl::fuzz::overlayContent("levels/list.json");
    std::string shippedList = fl::fuzz::readFile(fl::defaultContentDir() / "levels" / "list.json");
    std::unique_ptr<fl::GameApp> app;
    fl::Ref<levelmanager1> manager;
    fl::Ref<UIManager> ui;
    fl::Ref<DataLevels> shipped;
    std::vector<bool> unlocked;  // the map's level buttons as the game started

    Game() {
        fl::fuzz::writeFile(content / "levels" / "list.json",
                            reinterpret_cast<const std::uint8_t*>(shippedList.data()),
                            shippedList.size());
        fl::AppOptions options;
        options.contentDir = content;
        options.dataDir = fl::fuzz::scratch() / "data";
        app = std::make_unique<fl::GameApp>(options);
        manager = levelmanager1::instance(world());
        ui = UIManager::instance(world());
        if (!app->loadError().empty() || !manager || !ui)
            fl::fuzz::broken("the game does not start: " + app->loadError());
        shipped = manager->levelData;
        for (auto& b : buttons())
            unlocked.push_back(b && b->getComponent<fl::Button>()->interactable);
    }
    fl::World& world() { return app->world(); }
    std::vector<fl::Ref<fl::Object>>& buttons() { return ui->levelButtons; }
    // A "level" that brought a game of its own (the main scene named as a level) took over
    // the managers: this game is not the one it was.
    bool intact() {
        return manager && ui && levelmanager1::instance(world()).get() == manager.get() &&
               UIManager::instance(world()).get() == ui.get();
    }
    // The progress of a fresh start, the shipped list and the map's buttons as they were.
    void reset() {
        world().settings().deleteKey("maxunlockedlevel");
        world().settings().deleteKey("lastlevelplayed");
        manager->levelData = shipped;
        manager->start();  // reads the progress again, as at a start
        auto& all = buttons();
        for (std::size_t i = 0; i < all.size() && i < unlocked.size(); ++i)
            if (all[i]) all[i]->getComponent<fl::Button>()->interactable = unlocked[i];
        world().log().clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fl::fuzz::keepsGameAcrossInputs(argc, argv);
    fl::fuzz::registerGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Game> game;
    if (!game || !game->intact()) {
        game.reset();
        game = std::make_unique<Game>();
    }
    auto& world = game->world();
    fl::fuzz::writeFile(game->content / "levels" / "list.json", data, size);
    world.resources().forget(kList);
    fl::Object* list = world.instantiate(kList);
    if (!list) {
        if (world.log().lines().empty())
            fl::fuzz::broken("a level list was refused without a word");
        game->reset();
        return 0;
    }
    // The main scene names the list's DataLevels: a list without one is refused there.
    auto& lm = game->manager;
    if (auto* levels = list->getComponent<DataLevels>()) {
        lm->levelData = fl::Ref<DataLevels>(levels);
        lm->start();
        game->ui->UpdateLevelButtons();
        for (int level : {1, 2, 0, -1}) {
            lm->LevelLoader(level);
            for (int i = 0; i < 3; ++i) world.step();
            if (!game->intact()) break;
            lm->backbutton();
            world.step();
        }
    }
    if (game->intact()) {
        world.destroy(list);
        world.step();
        game->reset();
    }
    return 0;
}
