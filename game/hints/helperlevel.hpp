#pragma once
#include "engine/core/component.hpp"
#include "game/hints/HandPause.hpp"

// Tutorial of a single crossing: once the character sits in the boat, the hand glides to
// the row button; when the boat leaves bank 1 the hand disappears for good.
class helperlevel : public fl::Component {
public:
    void start() override;
    void update() override;
    bool resting() const;
    void onDestroy() override;

    // Editor fields.
    fl::Ref<fl::Object> character;
    fl::Ref<fl::Object> boat;
    fl::Ref<fl::Object> hand;
    fl::Ref<fl::Object> row;
    bool ishandmoving = false;

private:
    void removehand();
    void movethehand();
    bool isparentofboat(const fl::Object* charac, const fl::Object* Boat) const;
    bool subscribed = false;
    HandPause pause_;
};
