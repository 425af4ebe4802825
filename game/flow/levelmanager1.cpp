#include "game/flow/levelmanager1.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/popups/Showrules.hpp"
#include "game/world/GameCanvas.hpp"

void levelmanager1::awake() { instance(world()) = this; }

void levelmanager1::start() {
    maxlevelno = storedLevel("maxunlockedlevel");
    if (auto* title = text ? text->getComponent<fl::LocalizedText>() : nullptr) numberedTitleKey_ = title->key;
    titleKeyTaken_ = true;
}

// The title label's phrase: the numbered levels' own, or a made level's. A label without a
// phrase keeps the text written into it.
void levelmanager1::titleFor(const std::string& key) {
    auto* title = text ? text->getComponent<fl::LocalizedText>() : nullptr;
    if (!title) return;
    if (!titleKeyTaken_) {
        numberedTitleKey_ = title->key;
        titleKeyTaken_ = true;
    }
    title->key = key;
    if (!key.empty()) title->refresh();
}

int levelmanager1::storedLevel(const std::string& key) const {
    int stored = world().settings().getInt(key, 1);
    int last = levelData ? static_cast<int>(levelData->lsLevel.size()) : 1;
    // With 20 levels a stored 25 gives 20 and a stored 0 gives 1. The inner max keeps the upper
    // bound at 1 for an empty list, since std::clamp needs bounds in order.
    return std::clamp(stored, 1, std::max(1, last));
}

void levelmanager1::instantiatethislevel(int number) {
    const DataLevel* entry = levelData ? levelData->GetLevel(number) : nullptr;
    levelno = number;
    if (!entry) {
        // Past the end of the list: no level to load. Leave no stale level behind and tell
        // the player on the map that every level is done.
        logLine("no level " + std::to_string(number) + " in the level list");
        if (thisLevel) world().destroy(thisLevel.get());
        thisLevel.reset();
        gameManager_->OnDisableallpopup();
        gameManager_->SetState(GameStates::levelsstate);
        if (allLevelsComplete) allLevelsComplete->setActive(true);
        return;
    }
    if (allLevelsComplete) allLevelsComplete->setActive(false);
    if (levelBroken) levelBroken->setActive(false);
    made_.reset();
    levelName = entry->NAME_LEVEL;
    if (text) text->text = "Level " + std::to_string(number);
    // A translated title ("ui/level_title" with {level}) follows the player's language.
    if (auto* lib = fl::Localization::current(world())) lib->setParameter("level", std::to_string(number));
    titleFor(numberedTitleKey_);
    logLine(levelName);
    if (thisLevel) world().destroy(thisLevel.get());
    thisLevel = fl::Ref<fl::Object>(world().instantiate(levelName));
    if (!thisLevel) {
        // A broken level file (the loader has said why): back on the map with a note, and the
        // progress stays as it was, so the broken level unlocks nothing.
        gameManager_->OnDisableallpopup();
        gameManager_->SetState(GameStates::levelsstate);
        if (levelBroken) levelBroken->setActive(true);
        return;
    }
    canvas_->moves = 0;
    maxlevelno = std::max(maxlevelno, number);
    world().settings().setInt("maxunlockedlevel", maxlevelno);
    world().settings().setInt("lastlevelplayed", number);
    ui_->UpdateLevelButtons();
}

// Kept the moment the level is won, not when Next loads the next level: a player who leaves
// the win popup by Back, or closes the game on it, has still earned the next level.
void levelmanager1::unlockNextLevel() {
    if (!levelData || levelno < 1 || levelData->lsLevel.empty()) return;
    int next = std::min(levelno + 1, static_cast<int>(levelData->lsLevel.size()));
    if (next <= maxlevelno) return;
    maxlevelno = next;
    world().settings().setInt("maxunlockedlevel", maxlevelno);
    ui_->UpdateLevelButtons();
}

void levelmanager1::LevelLoader(int number) {
    levelno = number;
    instantiatethislevel(number);
    if (!thisLevel) return;  // nothing to start (past the last level)
    startLevel();
    analytics_->AnalyticsLevelStarted(number);
}

bool levelmanager1::LoadMade(MadeStart start) {
    if (allLevelsComplete) allLevelsComplete->setActive(false);
    if (levelBroken) levelBroken->setActive(false);
    logLine(start.name);
    if (thisLevel) world().destroy(thisLevel.get());
    thisLevel.reset();
    // Numbered progress is not touched: no "maxunlockedlevel", no "lastlevelplayed".
    levelno = 0;
    levelName = start.name;
    made_ = std::move(start);
    if (auto* lib = fl::Localization::current(world()); text && lib) text->text = lib->translate(made_->titleKey).value_or("");
    titleFor(made_->titleKey);
    thisLevel = fl::Ref<fl::Object>(world().instantiate(levelName));
    if (!thisLevel) {
        leaveMade();
        return false;
    }
    canvas_->moves = 0;
    startLevel();
    return true;
}

// Back where the made level was started from (the level map unless it said otherwise).
void levelmanager1::leaveMade() {
    gameManager_->OnDisableallpopup();
    gameManager_->SetState(GameStates::levelsstate);
    if (made_ && made_->back) {
        auto back = made_->back;  // it may start another made level
        back();
    }
}

// The start common to numbered and made levels: the in-level screen, the rules, no stars.
void levelmanager1::startLevel() {
    gameManager_->SetState(GameStates::playstate);
    gameManager_->SetState(GameStates::RuleState);
    rules_->ShowRules();
    stars_->Disableallstars();
}

void levelmanager1::Constants() {
    sound_->playsfxsounds("buttonclick");
    gameManager_->OnDisableallpopup();
    stars_->Disableallstars();
    if (ui_->Rowbutton) ui_->Rowbutton->setActive(false);
}

void levelmanager1::OnNext() {
    Constants();
    if (made_) {
        // A made level has no level after it: Next returns to where it was started.
        if (thisLevel) world().destroy(thisLevel.get());
        thisLevel.reset();
        leaveMade();
        return;
    }
    gameManager_->SetState(GameStates::levelsstate);
    LevelLoader(levelno + 1);
    if (Onnextclick.in(world()).hasSubscribers()) Onnextclick.in(world()).raise();
}

void levelmanager1::OnReplay() {
    Constants();
    if (made_) {
        LoadMade(*made_);
        if (thisLevel) gameManager_->SetState(GameStates::playstate);
        return;
    }
    LevelLoader(levelno);
    gameManager_->SetState(GameStates::playstate);
}

void levelmanager1::backbutton() {
    Constants();
    gameManager_->SetState(GameStates::levelsstate);
    if (thisLevel) world().destroy(thisLevel.get());
    thisLevel.reset();
    if (made_) leaveMade();
}

FL_REGISTER(levelmanager1, "", [](auto& t) {
    t.needs(&levelmanager1::gameManager_);
    t.needs(&levelmanager1::canvas_);
    t.needs(&levelmanager1::ui_);
    t.needs(&levelmanager1::rules_);
    t.needs(&levelmanager1::stars_);
    t.needs(&levelmanager1::analytics_);
    t.needs(&levelmanager1::sound_);
    t.field("totalLevels", &levelmanager1::totalLevels);
    t.field("levelData", &levelmanager1::levelData);
    t.field("text", &levelmanager1::text);
    t.field("allLevelsComplete", &levelmanager1::allLevelsComplete);
    t.field("levelBroken", &levelmanager1::levelBroken);
    t.op("instantiatethislevel", &levelmanager1::instantiatethislevel);
    t.op("LevelLoader", &levelmanager1::LevelLoader);
    t.op("OnNext", &levelmanager1::OnNext);
    t.op("OnReplay", &levelmanager1::OnReplay);
    t.op("backbutton", &levelmanager1::backbutton);
});
