/*
 * Plays music and effects looked up by name in two lists, each with its own audio source. On awake
 * the component claims the world's single slot and applies the stored mute switches, and start
 * then plays the "Theme" entry. The toggles flip a source's mute and store the result, which the
 * next awake reads back.
 */
#include "game/audio/SoundManager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"

FL_RECORD(Sound);

FL_REGISTER_DATA(Sound) {
    fl::registerRecord<Sound>("Sound", [](auto& r) {
        r.field("name", &Sound::name);
        r.field("clip", &Sound::clip);
    });
}

void SoundManager::awake() {
    // A second instance destroys its whole object and returns before it touches the slot or the
    // mute state.
    if (Instance(world()) && Instance(world()).get() != this) {
        world().destroy(&object());
        return;
    }
    Instance(world()) = this;
    // The player's switches are kept from one start to the next, like the language.
    auto& st = world().settings();
    // Without a stored key the source keeps the mute state it was set up with. A stored 1 mutes it
    // and a stored 0 unmutes it.
    if (musicSource && st.hasKey(kMusicMutedKey)) musicSource->setMute(st.getInt(kMusicMutedKey, 0) != 0);
    if (sfxSource && st.hasKey(kSoundMutedKey)) sfxSource->setMute(st.getInt(kSoundMutedKey, 0) != 0);
}

void SoundManager::start() { playmusic("Theme"); }

void SoundManager::playmusic(std::string name) {
    // The first entry with the name wins. Its clip replaces the one on the music channel.
    for (auto& s : musicSounds)
        if (s.name == name) {
            if (musicSource) {
                musicSource->clip = s.clip;
                musicSource->play();
            }
            return;
        }
    logLine("Music not Found");
}

void SoundManager::playsfxsounds(std::string name) {
    for (auto& s : sfxSounds)
        if (s.name == name) {
            if (sfxSource) sfxSource->playOneShot(s.clip);
            logLine("Music is playing");
            return;
        }
    logLine("Music not Found");
}

void SoundManager::Togglemusic() {
    if (!musicSource) return;
    // The flipped state is what gets stored: an unmuted source becomes muted and 1 is written.
    musicSource->setMute(!musicSource->mute);
    world().settings().setInt(kMusicMutedKey, musicSource->mute ? 1 : 0);
}

void SoundManager::ToggleSfx() {
    if (!sfxSource) return;
    sfxSource->setMute(!sfxSource->mute);
    world().settings().setInt(kSoundMutedKey, sfxSource->mute ? 1 : 0);
}

FL_REGISTER(SoundManager, "", [](auto& t) {
    t.field("musicSounds", &SoundManager::musicSounds);
    t.field("sfxSounds", &SoundManager::sfxSounds);
    t.field("musicSource", &SoundManager::musicSource);
    t.field("sfxSource", &SoundManager::sfxSource);
    t.op("playmusic", &SoundManager::playmusic);
    t.op("playsfxsounds", &SoundManager::playsfxsounds);
    t.op("Togglemusic", &SoundManager::Togglemusic);
    t.op("ToggleSfx", &SoundManager::ToggleSfx);
    // Reports the clips of both lists as sounds in use, skipping entries whose clip is empty.
    t.usesAssets([](const SoundManager& c, fl::AssetUses& u) {
        for (auto* list : {&c.musicSounds, &c.sfxSounds})
            for (auto& s : *list)
                if (!s.clip.empty()) u.sound(s.clip);
    });
});
