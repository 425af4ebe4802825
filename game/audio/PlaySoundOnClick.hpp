#pragma once
#include "engine/core/component.hpp"
#include "game/audio/MusicManager.hpp"

namespace fl {
class Animator;
}

// A click sound (and optionally a press animation) on a user-interface control.
class PlaySoundOnClick : public fl::Component {
public:
    MusicManager::ClipId id = MusicManager::ClipId::TAP;
    bool isEnableSoundToggle = true;
    bool animate = false;
    fl::Ref<fl::Animator> anim;

    void start() override;
    void onEnable() override;
    void onTap() override;
    void PlaySound();
};
