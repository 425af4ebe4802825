#pragma once
#include <string>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

class GameManager;
class GameCanvas;
class UIManager;
class Showrules;
class StarManager;
class Analytics_Controller;
class SoundManager;

namespace fl {
class Text;
}
class DataLevels;

// Loads levels by number, records progress, and serves the next, replay and back buttons.
class levelmanager1 : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<levelmanager1>> instance;
    static inline fl::Event<> Onnextclick;

    int totalLevels = 0;
    fl::Ref<DataLevels> levelData;
    fl::Ref<fl::Text> text;
    fl::Ref<fl::Object> thisLevel;
    std::string levelName;
    int levelno = 0;
    // Shown on the map when the player goes past the last level of the list.
    fl::Ref<fl::Object> allLevelsComplete;
    // Editor field: the note on the map that the chosen level's file is broken.
    fl::Ref<fl::Object> levelBroken;

    void awake() override;
    void start() override;

    void instantiatethislevel(int number);
    void LevelLoader(int number);
    void OnNext();
    void OnReplay();
    void backbutton();

    // A level number kept in stored settings ("maxunlockedlevel", "lastlevelplayed"),
    // brought into the level list: stored values can be anything, the map only has its levels.
    int storedLevel(const std::string& key) const;
    // The current level has been won: the next one (within the list) is unlocked now.
    void unlockNextLevel();

private:
    void Constants();
    int maxlevelno = 1;
    friend void flRegister_levelmanager1();
    // Found once when it is loaded.
    fl::Ref<GameManager> gameManager_;
    fl::Ref<GameCanvas> canvas_;
    fl::Ref<UIManager> ui_;
    fl::Ref<Showrules> rules_;
    fl::Ref<StarManager> stars_;
    fl::Ref<Analytics_Controller> analytics_;
    fl::Ref<SoundManager> sound_;
};
