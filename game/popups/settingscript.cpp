/*
 * Keeps two icons in step with the mute switches of the music and effects sources, and moves the
 * game between the level map and the settings state. Each update polls the switches, so a mute
 * changed elsewhere shows as well, and resting applies the same test without writing. The click
 * handlers go through SoundManager and GameManager, both declared as needs.
 */
#include "game/popups/settingscript.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/image.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"

void settingscript::start() {
    if (image) image->sprite = musicon;
    if (Soundimage) Soundimage->sprite = soundon;
}

void settingscript::update() {
    auto& sound = sound_;
    // A missing source counts as unmuted, so its icon shows the on sprite.
    bool musicMuted = sound->musicSource && sound->musicSource->mute;
    bool sfxMuted = sound->sfxSource && sound->sfxSource->mute;
    if (!musicMuted && image) image->sprite = musicon;
    if (!sfxMuted && Soundimage) Soundimage->sprite = soundon;
    if (musicMuted && image) image->sprite = musicoff;
    if (sfxMuted && Soundimage) Soundimage->sprite = soundoff;
}

// Must mirror update: true exactly when update would leave both sprites as they are. A muted music
// source with image still showing musicon gives false; a missing icon has no say.
bool settingscript::resting() const {
    auto& sound = sound_;
    bool musicMuted = sound->musicSource && sound->musicSource->mute;
    bool sfxMuted = sound->sfxSource && sound->sfxSource->mute;
    return (!image || image->sprite == (musicMuted ? musicoff : musicon)) &&
           (!Soundimage || Soundimage->sprite == (sfxMuted ? soundoff : soundon));
}

void settingscript::Onsettingclick() {
    sound_->playsfxsounds("buttonclick");
    gameManager_->SetState(GameStates::SettingState);
    if (levels) levels->setActive(false);
}

void settingscript::Onsettingclose() {
    if (levels) levels->setActive(true);
    sound_->playsfxsounds("buttonclick");
    gameManager_->OnDisableallpopup();
    gameManager_->SetState(GameStates::levelsstate);
    if (levels) levels->setActive(true);
}

FL_REGISTER(settingscript, "", [](auto& t) {
    t.needs(&settingscript::sound_);
    t.needs(&settingscript::gameManager_);
    t.field("image", &settingscript::image);
    t.field("Soundimage", &settingscript::Soundimage);
    t.field("musicon", &settingscript::musicon);
    t.field("musicoff", &settingscript::musicoff);
    t.field("soundon", &settingscript::soundon);
    t.field("soundoff", &settingscript::soundoff);
    t.field("levels", &settingscript::levels);
    t.op("Onsettingclick", &settingscript::Onsettingclick);
    t.op("Onsettingclose", &settingscript::Onsettingclose);
    t.restsWhen(&settingscript::resting);
});
