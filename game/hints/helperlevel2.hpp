#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "game/hints/HandPause.hpp"

// Tutorial of a short sequence with three characters: the hand points at the next thing to
// tap, step by step, as the player completes each one.
class helperlevel2 : public fl::Component {
public:
    void start() override;
    void update() override;
    bool resting() const;

    // Editor fields.
    fl::Ref<fl::Object> character;
    fl::Ref<fl::Object> character2;
    fl::Ref<fl::Object> character3;
    fl::Ref<fl::Object> boat;
    fl::Ref<fl::Object> hand;
    fl::Ref<fl::Object> row;
    fl::Ref<fl::Object> ground2;
    fl::Ref<fl::Object> ground1;
    bool step1 = false, step2 = false, step3 = false, step4 = false, step5 = false, step6 = false;
    bool ishandmoving = false;
    // Where the fingertip goes from a character it points at: below it, so its face stays
    // in sight.
    fl::Vec3 characterOffset{0, 0, 0};

private:
    void movethehand(fl::Object* next);
    fl::Vec3 pointAt(const fl::Object& target) const;
    void follow();
    // The hand glides to its target and then stays with it, also while the target rides
    // the boat.
    fl::Ref<fl::Object> target_;
    fl::Vec3 glideFrom_{};
    double glideStart_ = -1;
    bool isparentofboat(const fl::Object* charac, const fl::Object* Boat) const;
    bool boatAtShore1() const;
    HandPause pause_;
};
