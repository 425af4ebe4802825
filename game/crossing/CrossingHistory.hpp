#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/ref.hpp"
#include "game/crossing/Crossing.hpp"

class levelmanager1;
class GameManager;

class movboat;
class CharacterMovement;
class Timetakenwincondition;

// What rides on the crossing value in play: every crossing's starting position is kept, so
// Undo puts the boat back on the bank it left with its passengers aboard (as just before Row
// was pressed), Take back returns the position before a losing crossing, and the nudge seats
// the crew of one optimal next crossing, found by searching the value from where the player
// stands. The move counter never goes down: a crossing taken back still cost what it cost.
class CrossingHistory : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<CrossingHistory>> instance;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // The buttons' operations: Undo in the top bar, Take back on the lose popup. The nudge
    // comes through the rewarded ad (InputController's NUDGECLICK, then ONNUDGE).
    void Undo();
    void TakeBack();
    void Nudge();

    // Crossings of the current attempt that can be taken back.
    std::size_t depth();
    // The position of the last crossing kept (the start of the one that can be undone).
    const crossing::CrossingState* lastKept();

private:
    struct Placement {
        fl::Ref<fl::Object> object, parent;
        fl::Vec3 local, euler;
        bool active = true;
    };
    struct Character {
        fl::Ref<CharacterMovement> mover;
        bool side = true;
        bool tappable = true;
        std::map<std::string, bool> bools;
        std::map<std::string, int> ints;
        std::string animState;
    };
    struct Snapshot {
        fl::Ref<fl::Object> level;
        crossing::CrossingState value;
        std::vector<Placement> places;
        std::vector<Character> characters;
        fl::Ref<movboat> boat;
        bool boatSide = true;
        std::vector<std::pair<fl::Ref<Timetakenwincondition>, int>> times;
    };

    void settingOff(movboat& boat);
    void nudged();
    fl::Object* currentLevel();
    void forgetOtherLevels();
    void restore(const Snapshot& s);
    bool subscribed_ = false;
    std::vector<Snapshot> history_;
    friend void flRegister_CrossingHistory();
    // Found once when it is loaded.
    fl::Ref<levelmanager1> levels_;
    fl::Ref<GameManager> gameManager_;
};
