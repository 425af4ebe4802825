#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

class UIManager;
class SoundManager;

namespace fl {
class Animator;
}

// A character of a level: tapping it seats it in the boat or puts it back on the bank where
// the boat lies. Its side flag says which side of the river it is on.
class CharacterMovement : public fl::Component {
public:
    int weight = 0;
    fl::Ref<fl::Object> boat;
    fl::Ref<fl::Object> ground1;
    fl::Ref<fl::Object> ground2;

private:
    bool boatAtShore1 = false;

public:
    bool charatshor1 = false;

private:
    fl::Vec3 initialpos{};

public:
    fl::Ref<fl::Object> finalpos;

private:
    bool wascharAtshore1 = false;

public:
    fl::Ref<fl::Animator> animator;

    void start() override;
    void onTap() override;

    void MoveCharacter();
    void setcharposition();
    void Disableboatbutton();

    bool startedOnShore1() const { return wascharAtshore1; }
    // Its parent is the bank-1 container.
    bool standsOnBank1() const;
    fl::Vec3 startPosition() const { return initialpos; }

private:
    void movetoboat();
    friend void flRegister_CharacterMovement();
    // Found once when it is loaded.
    fl::Ref<UIManager> ui_;
    fl::Ref<SoundManager> sound_;
};

// Where a character stands, told by its parent: "bank1", "bank2", "boat", or "" elsewhere.
const char* placeOf(const CharacterMovement& c);
