#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/tween/tween.hpp"

class GameCanvas;
class SoundManager;
class levelmanager1;

// The boat: seats, load, and the crossing that raises OnBoatMoved when it arrives.
class movboat : public fl::Component {
public:
    static inline fl::Event<> OnBoatMoved;
    // Raised when a crossing is asked for and refused, with the key of the sentence that says
    // why, the load and where the boat is.
    static inline fl::Event<const std::string&, int, fl::Vec3> OnRefused;
    // Raised when the seats change and a rower is aboard: a note that nobody can row is over.
    static inline fl::Event<> OnRowerAboard;
    // Raised when a crossing is granted, before anything moves: the position just before Row.
    static inline fl::Event<movboat&> OnSettingOff;

private:
    int weight = 0;

public:
    bool boatAtShore1 = true;
    // Editor fields (private in spirit: only the level data sets them).
    fl::Ref<fl::Object> shor1;
    fl::Ref<fl::Object> shor2;

private:
    std::vector<fl::Ref<fl::Object>> gameObjectsList;
    int count = 0;

public:
    std::vector<bool> seatsstatus;
    std::vector<fl::Ref<fl::Object>> SeatsTransform;
    bool isboatmoving = false;

private:
    fl::Vec3 currentposition{};
    fl::Vec3 finalposition{};

public:
    fl::Tween Boatmoving;

    void start() override;
    void update() override;
    bool resting() const;
    void onDisable() override;
    void onDestroy() override;
    void onTap() override;

    // After the seats have changed: with passengers but nobody who can row, the row button is
    // gone and the player is told why, as a refused crossing is.
    void rowersChanged(bool rowerAboard, int passengers);
    void addweight(int charweight);
    void weightproblemCondition();
    void MoveBoat();
    void onboatmove();

    // How long a crossing rows, dock to dock.
    static constexpr double kCrossingSeconds = 1.5;
    // The arrival judged in the next frame, as a crossing's own arrival is.
    void arriveNextFrame();
    // The crossing under way stops where it stands: no motion and no arrival to come.
    void stopCrossing();
    // An arrival is waiting to be judged.
    bool arrivalDue() const;

    int load() const { return weight; }
    // Puts the load back to what the seated characters weigh (after a hint rewinds the level).
    void recomputeLoad();
    // Seat flag right away, for a character just placed on seat `index`.
    void takeSeat(std::size_t index);
    const std::vector<fl::Ref<fl::Object>>& characters() const { return gameObjectsList; }
    fl::Vec3 dock1() const { return currentposition; }
    fl::Vec3 dock2() const { return finalposition; }

private:
    friend void flRegister_movboat();
    // Found once when the level loads.
    fl::Ref<levelmanager1> levels_;
    fl::Ref<SoundManager> sound_;
    fl::Ref<GameCanvas> canvas_;
    bool movcondition();
    void refreshSeats();
    void seatsNow(std::vector<bool>& status, int& counted) const;
    bool movingNow() const;
    bool subscribed = false;
    // Scratch of seatsNow and resting, which run every frame: kept to spare the allocations.
    mutable std::vector<fl::Vec3> at_;
    mutable std::vector<bool> restingStatus_;
};
