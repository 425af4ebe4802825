#pragma once
#include "engine/core/component.hpp"

// Tells the player, one notice at a time, when progress is not what it seems: another copy of
// the game owns the data folder (nothing is saved from this one); the stored progress is there
// but could not be read (nothing is written over it); progress is not reaching the disk
// (read-only or full), while that lasts, and for good once the browser has no lasting storage
// for the page; or the stored progress could not be read and a copy was kept, until the player
// taps that notice away.
class SaveFailedNotice : public fl::Component {
public:
    // Editor fields: the notices, in the order above.
    fl::Ref<fl::Object> otherCopy;
    fl::Ref<fl::Object> notLoaded;
    fl::Ref<fl::Object> notice;
    fl::Ref<fl::Object> keptCopy;

    void update() override;
    bool resting() const;
    // Button: the player has read the kept-copy notice.
    void Dismiss();

private:
    fl::Object* wanted() const;
    bool dismissed_ = false;
};
