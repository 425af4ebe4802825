// Kills the game with SIGKILL at random moments while it saves, many times over the same data
// directory, and checks after each kill that every stored file reads whole (the old or the new
// version, never a torn one, nothing set aside) and that progress never went back.
//
//   ferry_killtest [--kills N] [--seed S] [--data-dir DIR]
//
// The game in the child process plays on: every frame it records a growing counter and new
// progress in the stored settings, and a new unlock in the inventory save file, so nearly
// every moment is part of some save.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/core/game_app.hpp"
#include "engine/core/world.hpp"
#include "app/core/register.hpp"
#include "engine/core/log.hpp"
#include "engine/store/savefile.hpp"
#include "engine/store/settings.hpp"
#include "engine/store/stored_file.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/inventory/InventorySavableData.hpp"
#include "game/inventory/InventorySystem.hpp"

namespace {

using namespace fl;
using Korv::Inventory::CategoryID;
using Korv::Inventory::InventorySavableData;

constexpr int kUnlocks = 400;

[[noreturn]] void play(const std::filesystem::path& dataDir) {
    AppOptions options;
    options.contentDir = defaultContentDir();
    options.dataDir = dataDir;
    GameApp app(options);
    World& world = app.world();
    for (;;) {
        int counter = world.settings().getInt("killtest_counter", 0) + 1;
        world.settings().setInt("killtest_counter", counter);
        world.settings().setFloat("MUSIC_KEY", static_cast<float>(counter % 100) / 100.0f);
        if (levelmanager1::instance(world) && counter % 7 == 0)
            levelmanager1::instance(world)->instantiatethislevel(1 + counter / 7 % 25);
        InventorySavableData::SetItemUnlocked(world, CategoryID::Category_B, counter % kUnlocks);
        InventorySavableData::SetCurrent(world, CategoryID::Category_A, counter % 2);  // a write every frame
        world.step();
    }
}

struct Seen {
    int counter = 0;
    int maxUnlocked = 0;
    int unlocks = 0;
};

// Reads what a kill left; an empty string when it holds, else what is wrong.
std::string verify(const std::filesystem::path& dir, Seen& seen) {
    processLog().clear();
    auto settingsFile = dir / "settings.json";
    if (std::filesystem::exists(settingsFile)) {
        Settings s(settingsFile);
        if (!keptCopies(settingsFile).empty() || !processLog().lines().empty())
            return "settings.json did not read whole: " + (processLog().lines().empty() ? "" : processLog().lines()[0]);
        int counter = s.getInt("killtest_counter", 0);
        int maxUnlocked = s.getInt("maxunlockedlevel", 0);
        if (counter < seen.counter)
            return "the counter went back from " + std::to_string(seen.counter) + " to " + std::to_string(counter);
        if (maxUnlocked < seen.maxUnlocked)
            return "maxunlockedlevel went back from " + std::to_string(seen.maxUnlocked) + " to " +
                   std::to_string(maxUnlocked);
        seen.counter = counter;
        seen.maxUnlocked = maxUnlocked;
    } else if (seen.counter > 0) {
        return "settings.json is gone";
    }
    SaveFile inventory(dir, InventorySavableData::DATABASE_NAME);
    inventory.load();
    if (!keptCopies(inventory.file()).empty() || !processLog().lines().empty())
        return "the inventory file did not read whole: " + (processLog().lines().empty() ? "" : processLog().lines()[0]);
    int unlocks = 0;
    for (int i = 0; i < kUnlocks; ++i)
        if (inventory.getBool(InventorySavableData::UnlockKey(CategoryID::Category_B, i))) ++unlocks;
    if (unlocks < seen.unlocks)
        return "unlocks went back from " + std::to_string(seen.unlocks) + " to " + std::to_string(unlocks);
    seen.unlocks = unlocks;
    auto id = dir / "instance_id";
    if (std::filesystem::exists(id)) {
        std::string line;
        std::getline(std::ifstream(id), line);
        if (line.size() != 32) return "the instance id is torn: \"" + line + "\"";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 200;
    unsigned seed = std::random_device{}();
    std::filesystem::path dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--kills") kills = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--data-dir") dir = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: ferry_killtest [--kills N] [--seed S] [--data-dir DIR]\n");
            return 2;
        }
    }
    bool made = dir.empty();
    if (made) dir = std::filesystem::temp_directory_path() / ("ferry-kill-" + std::to_string(seed));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    registerCoreCommands();

    std::mt19937 rng(seed);
    // Mostly inside the frame loop, sometimes during start-up.
    std::uniform_int_distribution<int> wait(1, 150000);
    Seen seen;
    for (int k = 1; k <= kills; ++k) {
        std::fflush(nullptr);
        pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) play(dir);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng) + 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "killtest: kill %d: the game ended by itself (status %d)\n", k, status);
            return 1;
        }
        std::string wrong = verify(dir, seen);
        if (!wrong.empty()) {
            std::fprintf(stderr, "killtest: seed %u, kill %d: %s\n", seed, k, wrong.c_str());
            return 1;
        }
    }
    std::printf("killtest: seed %u, %d kills survived: every file whole, progress never went back "
                "(counter %d, %d unlocks)\n",
                seed, kills, seen.counter, seen.unlocks);
    if (made) std::filesystem::remove_all(dir, ec);
    return 0;
}
