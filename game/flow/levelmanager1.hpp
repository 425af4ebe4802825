#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/per_world.hpp"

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

    // A level made at run time, started through MadeLevels (game/flow/MadeLevels.hpp): it
    // plays as a numbered level does, but has no number (`levelno` is 0 while it is on
    // screen), keeps its stars under a key of its own, and Next and Back return to where it
    // was started.
    struct MadeStart {
        std::string name;         // its resources path
        std::string titleKey;     // the phrase shown as the top bar's title
        std::string progressKey;  // the stored setting of its best stars
        std::function<void()> back;
    };
    // Loads and starts it as LevelLoader does a numbered level; false when it cannot be built
    // (the player is then back on the screen it was started from).
    bool LoadMade(MadeStart start);
    // The made level on screen (or shown last, after its win), or null while a numbered one is.
    const MadeStart* made() const { return made_ ? &*made_ : nullptr; }

private:
    void Constants();
    void startLevel();
    void titleFor(const std::string& key);
    void leaveMade();
    int maxlevelno = 1;
    std::optional<MadeStart> made_;
    // The title label's own phrase, taken before a made level changes it.
    std::string numberedTitleKey_;
    bool titleKeyTaken_ = false;
};
