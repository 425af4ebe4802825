/*
 * Declares the player's channels, clip table and volume keys. The volumes have no fields of their
 * own: getters and setters meet in the world's settings through the keys, while the sources and
 * the mixer are references filled in from registered data.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

namespace fl {
// Declarations are enough for the Ref members below; the .cpp includes the full audio source type.
class AudioSource;
class AudioMixer;
}

// The second sound player: three channels through a mixer with stored volumes.
class MusicManager : public fl::Component {
public:
    // The values are written out because data may refer to them, and the name list in the .cpp
    // follows the same order.
    enum class ClipId : std::int32_t { RIGHT = 0, WRONG = 1, TAP = 2, SHOW_PROOF = 3, CLAIM = 4, FLASHBACK_RIGHT = 5, NONE = 6 };
    enum class SourceAudio : std::int32_t { Music = 0, Effect = 1, Coin = 2 };
    struct EffectClip {
        // An entry left at NONE is never played, since PlayClip() returns on that id before it
        // searches.
        ClipId id = ClipId::NONE;
        std::string clip;
    };

    // Changing a key leaves the volume saved under the old one unread, so the default applies
    // again.
    static constexpr const char* MASTER_KEY = "MASTER_KEY";
    static constexpr const char* MUSIC_KEY = "MUSIC_KEY";
    static constexpr const char* SOUND_KEY = "SOUND_KEY";

    fl::Ref<fl::AudioMixer> mixer;
    fl::Ref<fl::AudioSource> effectSource;
    fl::Ref<fl::AudioSource> musicSource;
    fl::Ref<fl::AudioSource> coinSource;
    // The low bound must not exceed the high one, as the random distribution in RandomizeSfx()
    // requires.
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    float delayTime = 0.5f;
    std::string winMusic, BGMusic, flashbackMusic;
    std::vector<EffectClip> clips;

    static MusicManager* Instance(fl::World& world);

    void start() override;

    void PlayClip(ClipId id);
    void PlayOneShot(const std::string& clip, SourceAudio source);
    void PlayMusic(const std::string& clip);
    void PlaySingle(const std::string& clip, SourceAudio source);

    float MasterVolume() const;
    float MusicVolume() const;
    float SoundVolume() const;
    void SetMasterVolume(float v);
    void SetMusicVolume(float v);
    void SetSoundVolume(float v);

    void PauseBGMusic();
    void PauseMusic();
    void ResumeBGMusic();
    void UnPauseMusic();
    void StopMusic();
    bool IsMusicPlaying() const;
    void RandomizeSfx(const std::vector<std::string>& clips);
    void RandomizeMusic(const std::vector<std::string>& clips);
    void PlayWinSound();
    void PlayBGMusic();
    void flashbackVolumedown();
    void flashbackVoluneup();

    const std::string& currentMusic() const { return _currentMusic; }

private:
    void StartCurrentMusic();
    void StartCurrentMusicLater();
    std::string _currentMusic;
    static inline fl::PerWorld<fl::Ref<MusicManager>> _instance;
};
