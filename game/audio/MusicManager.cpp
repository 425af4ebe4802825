/*
 * Plays music, effects and coin sounds through three audio sources, with volumes kept in the
 * world's settings. The settings are the record of the volumes: the getters read them each time,
 * and the setters write them and pass the value to the mixer when there is one. Music changes made
 * through PlayMusic and RandomizeMusic stop the channel, swap the clip and let StartCurrentMusic
 * run after delayTime, with _currentMusic remembering the last choice. The other play methods act
 * on a channel at once and leave _currentMusic alone.
 */
#include "game/audio/MusicManager.hpp"

#include <random>

#include "engine/audio/audio_source.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"

FL_RECORD(MusicManager::EffectClip);

// Makes the clips table loadable as data. Each entry pairs a ClipId with a clip string, and
// PlayClip searches that table.
FL_REGISTER_DATA(EffectClip) {
    fl::registerEnum<MusicManager::ClipId>(
        {"RIGHT", "WRONG", "TAP", "SHOW_PROOF", "CLAIM", "FLASHBACK_RIGHT", "NONE"});
    fl::registerEnum<MusicManager::SourceAudio>({"Music", "Effect", "Coin"});
    fl::registerRecord<MusicManager::EffectClip>("EffectClip", [](auto& r) {
        r.field("id", &MusicManager::EffectClip::id);
        r.field("clip", &MusicManager::EffectClip::clip);
    });
}

namespace {

std::mt19937& rng() {
    // The fixed seed gives the same sequence of numbers on every run. RandomizeSfx and
    // RandomizeMusic share this generator, so a call to one shifts what the other picks next.
    static std::mt19937 r(12345);
    return r;
}
}  // namespace

// Falls back to a search of the world while the slot is empty, so a caller can reach the manager
// before its start has run. The result can be null, and callers must test it.
MusicManager* MusicManager::Instance(fl::World& world) {
    if (!_instance(world)) _instance(world) = world.findComponent<MusicManager>();
    return _instance(world).get();
}

void MusicManager::start() {
    if (!_instance(world())) _instance(world()) = this;
    else if (_instance(world()).get() != this) world().destroy(&object());
}

// With nothing stored, master falls back to 0 while music and sound fall back to 1. The play
// methods below compare music and sound with exactly 0 to decide on silence.
float MusicManager::MasterVolume() const { return world().settings().getFloat(MASTER_KEY, 0.0f); }
float MusicManager::MusicVolume() const { return world().settings().getFloat(MUSIC_KEY, 1.0f); }
float MusicManager::SoundVolume() const { return world().settings().getFloat(SOUND_KEY, 1.0f); }

// The setting is stored even without a mixer, so the value is kept and PlayMusic can pass it on
// later.
void MusicManager::SetMasterVolume(float v) {
    if (mixer) mixer->SetFloat("MasterVolume", v);
    world().settings().setFloat(MASTER_KEY, v);
}
void MusicManager::SetMusicVolume(float v) {
    if (mixer) mixer->SetFloat("MusicVolume", v);
    world().settings().setFloat(MUSIC_KEY, v);
}
void MusicManager::SetSoundVolume(float v) {
    if (mixer) mixer->SetFloat("SoundVolume", v);
    world().settings().setFloat(SOUND_KEY, v);
}

// Takes over the channel: the new clip replaces the one it held. A volume of 0 returns before the
// channel is touched, so its old clip stays in place. The coin channel is not subject to either
// volume test.
void MusicManager::PlaySingle(const std::string& clip, SourceAudio source) {
    if (clip.empty()) return;
    fl::AudioSource* ch = nullptr;
    switch (source) {
        case SourceAudio::Music:
            if (MusicVolume() == 0.0f) return;
            ch = musicSource.get();
            break;
        case SourceAudio::Effect:
            if (SoundVolume() == 0.0f) return;
            ch = effectSource.get();
            break;
        case SourceAudio::Coin: ch = coinSource.get(); break;
    }
    if (!ch) return;
    ch->clip = clip;
    ch->play();
}

void MusicManager::PlayClip(ClipId id) {
    if (id == ClipId::NONE) return;
    // The first entry with the id wins, so a duplicate further down is never reached. An id
    // without an entry plays nothing.
    for (auto& c : clips)
        if (c.id == id) {
            PlaySingle(c.clip, SourceAudio::Effect);
            return;
        }
}

// Music and Effect sounds go through playOneShot, which leaves the channel's own clip as it is.
// Coin instead replaces the clip and plays it from the channel.
void MusicManager::PlayOneShot(const std::string& clip, SourceAudio source) {
    if (clip.empty()) return;
    switch (source) {
        case SourceAudio::Music:
            if (MusicVolume() != 0.0f && musicSource) musicSource->playOneShot(clip);
            break;
        case SourceAudio::Effect:
            if (SoundVolume() != 0.0f && effectSource) effectSource->playOneShot(clip);
            break;
        case SourceAudio::Coin:
            if (coinSource) {
                coinSource->clip = clip;
                coinSource->play();
            }
            break;
    }
}

void MusicManager::StartCurrentMusic() {
    if (musicSource) musicSource->play();
}

// A delayed start replaces one still pending, as a channel holds one scheduled start.
void MusicManager::StartCurrentMusicLater() {
    cancelCall<&MusicManager::StartCurrentMusic>();
    callLater<&MusicManager::StartCurrentMusic>(delayTime);
}

void MusicManager::PlayMusic(const std::string& clip) {
    // Asking for the track already chosen returns here, so it is not restarted, for instance when
    // two scenes in a row want the same music.
    if (clip.empty() || clip == _currentMusic) return;
    // Each line reads a stored volume and sets it again, which brings the mixer in step with the
    // settings before the new track starts.
    SetMasterVolume(MasterVolume());
    SetMusicVolume(MusicVolume());
    SetSoundVolume(SoundVolume());
    _currentMusic = clip;
    if (!musicSource) return;
    // The old track stops now, so the channel is quiet until the delayed start plays the new clip.
    musicSource->stop();
    musicSource->clip = clip;
    StartCurrentMusicLater();
}

void MusicManager::PauseBGMusic() {
    if (musicSource) musicSource->pause();
}
void MusicManager::PauseMusic() { PauseBGMusic(); }
void MusicManager::ResumeBGMusic() {
    if (musicSource) musicSource->unPause();
}
void MusicManager::UnPauseMusic() { ResumeBGMusic(); }
void MusicManager::StopMusic() {
    // Stopping also drops a start that is still waiting for its delay.
    cancelCall<&MusicManager::StartCurrentMusic>();
    if (musicSource) musicSource->stop();
}
bool MusicManager::IsMusicPlaying() const { return musicSource && musicSource->isPlaying(); }

void MusicManager::RandomizeSfx(const std::vector<std::string>& list) {
    if (list.empty() || !effectSource) return;
    // Both ends of the range are included: three clips give indices 0 to 2. The empty check above
    // must come first, as size() - 1 would wrap round to a huge index for an empty list.
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    // lowPitchRange must not be greater than highPitchRange, which the standard distribution
    // requires.
    std::uniform_real_distribution<float> pitch(lowPitchRange, highPitchRange);
    effectSource->setPitch(pitch(rng()));
    effectSource->clip = list[pick(rng())];
    effectSource->play();
}

void MusicManager::RandomizeMusic(const std::vector<std::string>& list) {
    if (list.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    const std::string& clip = list[pick(rng())];
    // Drawing the current track leaves it playing. With a list of two clips, one of them current,
    // about half the calls change nothing.
    if (clip.empty() || clip == _currentMusic) return;
    _currentMusic = clip;
    if (!musicSource) return;
    musicSource->stop();
    musicSource->clip = clip;
    StartCurrentMusicLater();
}

void MusicManager::PlayWinSound() { PlaySingle(winMusic, SourceAudio::Effect); }
// Starts BGMusic at once, without the delay that PlayMusic uses, and does nothing when the music
// volume is 0.
void MusicManager::PlayBGMusic() { PlaySingle(BGMusic, SourceAudio::Music); }

void MusicManager::flashbackVolumedown() {
    if (MusicVolume() == 0.0f || !musicSource) return;
    // Lowers the source's own volume, not the stored one, so flashbackVoluneup can restore the
    // player's level from the settings.
    musicSource->setVolume(0.5f);
    musicSource->clip = flashbackMusic;
    musicSource->play();
    logLine(std::to_string(MusicVolume()));
}

void MusicManager::flashbackVoluneup() {
    if (!musicSource) return;
    musicSource->clip = BGMusic;
    musicSource->play();
    // Reads the setting afresh, so a volume changed during the flashback applies here. A stored 0
    // leaves the track running at volume 0.
    musicSource->setVolume(MusicVolume());
}

// The strings are the registered names and do not follow a rename of the C++ member. Only the
// methods listed with op are registered as operations.
FL_REGISTER(MusicManager, "", [](auto& t) {
    t.field("mixer", &MusicManager::mixer);
    t.field("effectSource", &MusicManager::effectSource);
    t.field("musicSource", &MusicManager::musicSource);
    t.field("coinSource", &MusicManager::coinSource);
    t.field("lowPitchRange", &MusicManager::lowPitchRange);
    t.field("highPitchRange", &MusicManager::highPitchRange);
    t.field("delayTime", &MusicManager::delayTime);
    t.field("winMusic", &MusicManager::winMusic);
    t.field("BGMusic", &MusicManager::BGMusic);
    t.field("flashbackMusic", &MusicManager::flashbackMusic);
    t.field("clips", &MusicManager::clips);
    t.op("PauseBGMusic", &MusicManager::PauseBGMusic);
    t.op("ResumeBGMusic", &MusicManager::ResumeBGMusic);
    t.op("StopMusic", &MusicManager::StopMusic);
    t.op("PlayWinSound", &MusicManager::PlayWinSound);
    t.op("PlayBGMusic", &MusicManager::PlayBGMusic);
});
