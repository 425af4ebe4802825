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
    // After the level was put back wholesale (a hint's jump, undo, the checker placing a
    // position): the load is what the passengers weigh, and each passenger's seat is noted
    // again from where it was put.
    void recomputeLoad();
    // Seats are recorded as characters take and leave them. Taking shows at once, so a second
    // tap in the same frame cannot seat another character there; a seat left shows as free
    // from the boat's next update (seatsstatus), as the game has always let it.
    void takeSeat(std::size_t index, fl::Object& who);
    void leaveSeat(const fl::Object& who);
    // Who sits on seat `index`, as recorded: null when nobody does.
    fl::Object* seatedOn(std::size_t index) const;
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
    bool movingNow() const;
    bool subscribed = false;
    // The occupant of each seat, recorded when taken and cleared when left.
    std::vector<fl::Ref<fl::Object>> seated_;
};
