#include "game/flow/levelmanager1.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/ui.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/popups/Showrules.hpp"
#include "game/world/GameCanvas.hpp"

void levelmanager1::awake() { instance(world()) = this; }

void levelmanager1::start() { maxlevelno = storedLevel("maxunlockedlevel"); }

int levelmanager1::storedLevel(const std::string& key) const {
    int stored = world().settings().getInt(key, 1);
    int last = levelData ? static_cast<int>(levelData->lsLevel.size()) : 1;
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
        if (GameManager::instance(world())) {
            GameManager::instance(world())->OnDisableallpopup();
            GameManager::instance(world())->SetState(GameStates::levelsstate);
        }
        if (allLevelsComplete) allLevelsComplete->setActive(true);
        return;
    }
    if (allLevelsComplete) allLevelsComplete->setActive(false);
    if (levelBroken) levelBroken->setActive(false);
    levelName = entry->NAME_LEVEL;
    if (text) text->text = "Level " + std::to_string(number);
    // A translated title ("ui/level_title" with {level}) follows the player's language.
    if (auto* title = text ? text->getComponent<fl::LocalizedText>() : nullptr; title && !title->key.empty()) {
        if (auto* lib = fl::Localization::current(world())) lib->setParameter("level", std::to_string(number));
        title->refresh();
    }
    logLine(levelName);
    if (thisLevel) world().destroy(thisLevel.get());
    thisLevel = fl::Ref<fl::Object>(world().instantiate(levelName));
    if (!thisLevel) {
        // A broken level file (the loader has said why): back on the map with a note, and the
        // progress stays as it was, so the broken level unlocks nothing.
        if (GameManager::instance(world())) {
            GameManager::instance(world())->OnDisableallpopup();
            GameManager::instance(world())->SetState(GameStates::levelsstate);
        }
        if (levelBroken) levelBroken->setActive(true);
        return;
    }
    if (GameCanvas::instance(world())) GameCanvas::instance(world())->moves = 0;
    maxlevelno = std::max(maxlevelno, number);
    world().settings().setInt("maxunlockedlevel", maxlevelno);
    world().settings().setInt("lastlevelplayed", number);
    if (UIManager::instance(world())) UIManager::instance(world())->UpdateLevelButtons();
}

// Kept the moment the level is won, not when Next loads the next level: a player who leaves
// the win popup by Back, or closes the game on it, has still earned the next level.
void levelmanager1::unlockNextLevel() {
    if (!levelData || levelno < 1 || levelData->lsLevel.empty()) return;
    int next = std::min(levelno + 1, static_cast<int>(levelData->lsLevel.size()));
    if (next <= maxlevelno) return;
    maxlevelno = next;
    world().settings().setInt("maxunlockedlevel", maxlevelno);
    if (UIManager::instance(world())) UIManager::instance(world())->UpdateLevelButtons();
}

void levelmanager1::LevelLoader(int number) {
    levelno = number;
    instantiatethislevel(number);
    if (!thisLevel) return;  // nothing to start (past the last level)
    if (GameManager::instance(world())) {
        GameManager::instance(world())->SetState(GameStates::playstate);
        GameManager::instance(world())->SetState(GameStates::RuleState);
    }
    if (Showrules::instance(world())) Showrules::instance(world())->ShowRules();
    if (StarManager::instance(world())) StarManager::instance(world())->Disableallstars();
    if (Analytics_Controller::instance(world())) Analytics_Controller::instance(world())->AnalyticsLevelStarted(number);
}

void levelmanager1::Constants() {
    if (SoundManager::Instance(world())) SoundManager::Instance(world())->playsfxsounds("buttonclick");
    if (GameManager::instance(world())) GameManager::instance(world())->OnDisableallpopup();
    if (StarManager::instance(world())) StarManager::instance(world())->Disableallstars();
    if (UIManager::instance(world()) && UIManager::instance(world())->Rowbutton) UIManager::instance(world())->Rowbutton->setActive(false);
}

void levelmanager1::OnNext() {
    Constants();
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::levelsstate);
    LevelLoader(levelno + 1);
    if (Onnextclick.in(world()).hasSubscribers()) Onnextclick.in(world()).raise();
}

void levelmanager1::OnReplay() {
    Constants();
    LevelLoader(levelno);
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::playstate);
}

void levelmanager1::backbutton() {
    Constants();
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::levelsstate);
    if (thisLevel) world().destroy(thisLevel.get());
    thisLevel.reset();
}

FL_REGISTER(levelmanager1, "", [](auto& t) {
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
