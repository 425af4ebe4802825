#pragma once
#include <map>
#include <string>
#include <vector>

namespace fl {

// Sound output behind one interface. A channel plays one clip at a time (play replaces it)
// plus any number of overlapping one-shots. Clips are resources paths ("audio/Tap_Sound").
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int createChannel() = 0;
    virtual void destroyChannel(int channel) = 0;
    virtual void play(int channel, const std::string& clip, bool loop) = 0;
    virtual void playOneShot(int channel, const std::string& clip) = 0;
    virtual void stop(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void setMute(int channel, bool mute) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void setPitch(int channel, float pitch) = 0;
    virtual bool isPlaying(int channel) const = 0;
    // Exposed parameters of the mixer ("MasterVolume", ...).
    virtual void setMixerParameter(const std::string& name, float value) = 0;
    virtual float mixerParameter(const std::string& name) const = 0;
};

// The headless backend: silent, but remembers everything that was played, so tests can tell
// that a clip played twice overlapping, or that a muted channel stayed silent.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Played {
        int channel;
        std::string clip;
        bool oneShot;
        bool audible;  // false when the channel was muted or at volume 0
    };
    struct Channel {
        std::string clip;
        bool playing = false, paused = false, loop = false, mute = false;
        float volume = 1, pitch = 1;
    };

    int createChannel() override;
    void destroyChannel(int channel) override;
    void play(int channel, const std::string& clip, bool loop) override;
    void playOneShot(int channel, const std::string& clip) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void setMute(int channel, bool mute) override;
    void setVolume(int channel, float volume) override;
    void setPitch(int channel, float pitch) override;
    bool isPlaying(int channel) const override;
    void setMixerParameter(const std::string& name, float value) override { mixer_[name] = value; }
    float mixerParameter(const std::string& name) const override;

    const std::vector<Played>& played() const { return played_; }
    // How many times `clip` (by its last path part, e.g. "Tap_Sound") was started.
    int count(const std::string& clipName, bool audibleOnly = false) const;
    const Channel* channel(int id) const;
    void clearHistory() { played_.clear(); }

private:
    std::map<int, Channel> channels_;
    std::map<std::string, float> mixer_;
    std::vector<Played> played_;
    int next_ = 0;
};

}  // namespace fl
