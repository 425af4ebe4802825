#pragma once
#include "engine/core/component.hpp"

// Tells the player, while it lasts, that progress is not reaching the disk (read-only or full):
// the notice shows while the stored settings or the inventory file cannot be written, and for
// good once the browser has no lasting storage for the page.
class SaveFailedNotice : public fl::Component {
public:
    // Editor field: the notice shown while saving fails.
    fl::Ref<fl::Object> notice;

    void update() override;
    bool resting() const;
};
