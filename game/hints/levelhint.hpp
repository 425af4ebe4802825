#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

class GameCanvas;
class GameManager;
class democanvas;

class CharacterMovement;
class movboat;

enum class StepType : std::int32_t {
    CharacterMovement = 0,  // a tap on one character
    BoatMovement = 1,       // one crossing of the boat
};

// One step of a level's stored solution. The first step's boat is also the boat whose
// crossing holds back the next and previous buttons, so it is set whatever the type.
struct GameStep {
    StepType type = StepType::CharacterMovement;
    fl::Ref<CharacterMovement> character;
    fl::Ref<movboat> boat;
};

// The hint player of a level: shows the stored solution step by step after a rewarded
// advertisement, and puts the level back as it was when the demonstration ends.
class levelhint : public fl::Component {
public:
    // Where one entry of gamechar stood: its parent, its position (world for the level start,
    // local for the pre-demonstration snapshot) and its side flag.
    struct Placement {
        fl::Ref<fl::Object> parent;
        fl::Vec3 position;
        bool atShore1 = true;
    };

    int Minumumnoofmovestowingame = 0;
    std::vector<fl::Ref<fl::Object>> gamechar;
    std::vector<GameStep> steps;
    bool hintRunning = false;

    void start() override;
    void onDisable() override;
    void onDestroy() override;

    void ShowNextStep1();
    void shownextstep();
    void Showpreviousstep();
    fl::Routine RunHint();
    void oncloseclick();

    // The level-start snapshot, one placement per gamechar entry (world positions), taken when
    // the level starts.
    std::vector<Placement> levelStart() const;
    bool levelStartTaken() const { return levelStartTaken_; }
    // A demonstration has begun and not yet ended.
    bool demonstrating() const { return demoOpen_; }
    int stepIndex() const { return currentStepIndex; }

private:
    void ShowNextStep();
    void StoreInitialPositionsbeforehint();
    void StoreCurrentPositions();
    void ResetCharacterPositionsbeforehint();
    void ResetcurrentCharacterPositions();
    void Minimumnoofmovesrequired();
    void Killboatmovement();
    void endDemonstration();
    void setTapsEnabled(bool on);
    void settleBoats();
    movboat* firstStepBoat() const;
    bool sideOf(const fl::Object& entry) const;
    void setSide(fl::Object& entry, bool atShore1);
    void unsubscribe();
    void showProgress();

    int currentStepIndex = 0;
    std::vector<fl::Vec3> initialCharacterPositionsbeforehint;
    std::vector<fl::Vec3> currentCharacterPositions;
    std::vector<fl::Ref<fl::Object>> initialCharacterParents;
    std::vector<fl::Ref<fl::Object>> currentCharacterParents;
    std::vector<bool> initalcharpos;
    std::vector<bool> afterhintcharpos;
    int moves = 0;

    bool subscribed = false;
    bool levelStartTaken_ = false;
    bool demoOpen_ = false;
    // Boats whose own crossing was under way when the hint began: their arrival is judged
    // once the player's arrangement is back.
    std::vector<fl::Ref<movboat>> owedArrivals;
    friend void flRegister_levelhint();
    // Found once when it is loaded.
    fl::Ref<GameCanvas> canvas_;
    fl::Ref<GameManager> gameManager_;
    fl::Ref<democanvas> demo_;
};
