/*
 * Plays the control's clip through MusicManager on a tap or a toggle change, and runs a click
 * animation on taps when animate is set.
 */
#include "game/audio/PlaySoundOnClick.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/toggle.hpp"

void PlaySoundOnClick::start() {
    if (isEnableSoundToggle)
        if (auto* toggle = getComponent<fl::Toggle>()) {
            // The listener captures a Ref and tests it on each call, because the toggle's list may
            // outlast this component.
            fl::Ref<PlaySoundOnClick> self(this);
            toggle->listeners.push_back([self](bool) {
                if (self) self->PlaySound();
            });
        }
    if (animate) {
        auto* a = getComponent<fl::Animator>();
        // An Animator is added when the object has none, so animate works without one set up
        // beforehand.
        if (!a) a = object().addComponent<fl::Animator>();
        a->controller = "Animation/ButtonClick";
        anim = a;
    }
}

void PlaySoundOnClick::onEnable() { object().setLocalScale({1, 1, 1}); }

void PlaySoundOnClick::onTap() {
    PlaySound();
    if (animate && anim) anim->play("click");
}

void PlaySoundOnClick::PlaySound() {
    if (auto* m = MusicManager::Instance(world())) m->PlayClip(id);
}

FL_REGISTER(PlaySoundOnClick, "", [](auto& t) {
    t.field("id", &PlaySoundOnClick::id);
    t.field("isEnableSoundToggle", &PlaySoundOnClick::isEnableSoundToggle);
    t.field("animate", &PlaySoundOnClick::animate);
    t.op("PlaySound", &PlaySoundOnClick::PlaySound);
});
