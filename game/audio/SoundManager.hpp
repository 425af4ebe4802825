#pragma once
#include <string>
#include <vector>

#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

namespace fl {
class AudioSource;
}

struct Sound {
    std::string name;
    std::string clip;  // resources path of the clip
};

// Music and effects by name; the settings popup mutes its two channels.
class SoundManager : public fl::Component {
public:
    // Stored settings (integers, 1 = muted) of the two switches.
    static constexpr const char* kMusicMutedKey = "music_muted";
    static constexpr const char* kSoundMutedKey = "sound_muted";
    static inline fl::PerWorld<fl::Ref<SoundManager>> Instance;
    std::vector<Sound> musicSounds;
    std::vector<Sound> sfxSounds;
    fl::Ref<fl::AudioSource> musicSource;
    fl::Ref<fl::AudioSource> sfxSource;

    void awake() override;
    void start() override;

    void playmusic(std::string name);
    void playsfxsounds(std::string name);
    void Togglemusic();
    void ToggleSfx();
};
