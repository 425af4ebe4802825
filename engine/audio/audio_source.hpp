#pragma once
#include <string>

#include "engine/core/component.hpp"

namespace fl {

// An audio channel in the scene. `clip` is a resources path; one-shots overlap, play()
// replaces what the channel plays. Mute only silences; it never stops or restarts.
class AudioSource : public Component {
public:
    std::string clip;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;
    float pitch = 1.0f;

    void awake() override;
    void onDestroy() override;

    void play();
    void playOneShot(const std::string& clipPath);
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    void setMute(bool m);
    void setVolume(float v);
    void setPitch(float p);
    int channel() const { return channel_; }

private:
    void ensureChannel();
    int channel_ = 0;
};

}  // namespace fl

namespace fl {

// The mixer of the scene: named, exposed parameters (volumes) of the audio output.
class AudioMixer : public Component {
public:
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
};

}  // namespace fl
