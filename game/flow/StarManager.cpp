#include "game/flow/StarManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/MobileAdManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"
#include "game/world/GameCanvas.hpp"

void StarManager::awake() {
    instance(world()) = this;
}

void StarManager::start() {
    Disableallstars();
}

void StarManager::Disableallstars() {
    // A rating still showing its stars must not bring them back once they are hidden.
    if (routineId >= 0) stopRoutine(routineId);
    routineId = -1;
    // One tween slot per star, so that the indexing below stays in range.
    starTweens.resize(stars.size());
    for (std::size_t i = 0; i < stars.size() && i < 3; ++i) {
        if (!stars[i]) continue;
        stars[i]->setActive(false);
        // The old tween is killed first, so a growing and a shrinking one do not compete for the
        // same scale.
        starTweens[i].kill();
        starTweens[i] = world().tweens().scaleTo(*stars[i], 0.5f, 1.0);
    }
}

void StarManager::Star() {
    Starcalculator();
}

void StarManager::Rate() {
    // Kept before the stars are shown, so closing the game on the win popup loses nothing.
    thresholds();
    record();
    cancelCall<&StarManager::Star>();
    callLater<&StarManager::Star>(0.1);
}

namespace {
std::string starsKey(int level) { return "stars_level" + std::to_string(level); }
}  // namespace

int StarManager::bestStars(fl::World& world, int level) { return bestStarsAt(world, starsKey(level)); }

int StarManager::bestStarsAt(fl::World& world, const std::string& key) {
    if (!world.settings().hasKey(key)) return -1;
    return std::clamp(world.settings().getInt(key, 0), 0, 3);
}

int StarManager::earnedStars() const {
    float m = static_cast<float>(canvas_->moves);
    if (m <= minimummoves) return 3;
    if (m <= movesrequiredfor2star) return 2;
    if (m <= movesrequiredfor3star) return 1;
    return 0;
}

// The best rating is what the map shows on the level's button.
void StarManager::record() {
    auto* lm = levels_.get();
    int earned = earnedStars();
    if (auto* made = lm->made()) {
        // A made level's stars are its own: the numbered levels' buttons are not touched.
        if (!made->progressKey.empty() && earned > bestStarsAt(world(), made->progressKey))
            world().settings().setInt(made->progressKey, earned);
        return;
    }
    if (lm->levelno < 1) return;
    if (earned > bestStars(world(), lm->levelno)) world().settings().setInt(starsKey(lm->levelno), earned);
    ui_->UpdateLevelButtons();
}

void StarManager::writeMoves() {
    if (!movesText) return;
    auto* lib = fl::Localization::current(world());
    movesText->text =
        lib ? lib->format(
                  "ui/win_moves",
                  {{"moves", std::to_string(static_cast<int>(static_cast<float>(canvas_->moves)))},
                   {"best", std::to_string(static_cast<int>(minimummoves))}})
            : std::string{};
}

void StarManager::thresholds() {
    int solution = 0;
    if (auto* lm = levels_.get(); lm->thisLevel)
        if (auto* hint = lm->thisLevel->getComponent<levelhint>())
            solution = hint->Minumumnoofmovestowingame;
    float x = static_cast<float>(solution);
    minimummoves = x;
    movesrequiredfor2star = x + std::ceil(x * 0.5f);
    movesrequiredfor3star = 2 * x;
}

void StarManager::Starcalculator() {
    thresholds();
    record();
    writeMoves();
    if (routineId >= 0) stopRoutine(routineId);
    routineId = startRoutine(StarRoutine());
}

void StarManager::showStar(std::size_t i) {
    if (i >= stars.size() || !stars[i]) return;
    starTweens.resize(stars.size());
    stars[i]->setActive(true);
    starTweens[i].kill();
    starTweens[i] = world().tweens().scaleTo(*stars[i], 1.0f, 1.0);
}

bool StarManager::covered() const {
    return mobileAds_->fullScreenShowing();
}

fl::Routine StarManager::StarRoutine() {
    // The interstitial comes with the win popup, before the stars: they wait under it, as a
    // phone pauses the game under a full-screen ad, so the player sees them come.
    while (covered()) co_await fl::NextFrame{};
    // The counter is read at each test: the three tests are independent.
    auto m = [this] { return static_cast<float>(canvas_->moves); };
    if (m() <= minimummoves) {
        for (std::size_t i = 0; i < 3; ++i) {
            showStar(i);
            co_await fl::WaitSeconds{0.2};
        }
    }
    if (m() <= movesrequiredfor2star) {
        for (std::size_t i = 0; i < 2; ++i) {
            showStar(i);
            co_await fl::WaitSeconds{0.2};
        }
    }
    if (m() <= movesrequiredfor3star) {
        showStar(0);
        co_await fl::WaitSeconds{0.2};
    }
    routineId = -1;
}

int StarManager::shownStars() const {
    int n = 0;
    // Counts active objects whatever their scale, and ignores entries past the third.
    for (std::size_t i = 0; i < stars.size() && i < 3; ++i)
        if (stars[i] && stars[i]->activeSelf()) ++n;
    return n;
}

FL_REGISTER(StarManager, "", [](auto& t) {
    t.needs(&StarManager::canvas_);
    t.needs(&StarManager::levels_);
    t.needs(&StarManager::ui_);
    t.needs(&StarManager::mobileAds_);
    t.field("stars", &StarManager::stars);
    t.field("movesText", &StarManager::movesText);
    t.op("Disableallstars", &StarManager::Disableallstars);
    t.op("Star", &StarManager::Star);
});
