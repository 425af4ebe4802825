#pragma once
// Sound through SDL_mixer. Each channel of the game owns one mixer channel for the clip it
// plays (play replaces it); one-shots go to free mixer channels, so they overlap. Mute and
// volume act on both; muting never stops or restarts anything.
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"

namespace fl {

class SdlMixerBackend : public AudioBackend {
public:
    // Opens the sound device; check ok() (and error()) before use.
    explicit SdlMixerBackend(std::vector<std::filesystem::path> contentDirs);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    bool ok() const { return open_; }
    const std::string& error() const { return error_; }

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
    void setMixerParameter(const std::string& name, float value) override;
    float mixerParameter(const std::string& name) const override;

    // For tests: the mixer channel a game channel plays its clip on, and its live one-shots.
    int mixerChannel(int channel) const;
    std::vector<int> oneShotChannels(int channel) const;
    // The mixer volume (0..128) a channel plays at now.
    int mixerVolume(int channel) const;

private:
    struct Channel {
        int mix = -1;
        bool loop = false, mute = false;
        float volume = 1, pitch = 1;
        std::vector<int> oneShots;
    };
    Mix_Chunk* chunk(const std::string& clip);
    void applyVolume(Channel& c);
    void pruneOneShots(Channel& c) const;
    Channel* find(int id);
    const Channel* find(int id) const;

    bool open_ = false;
    std::string error_;
    std::vector<std::filesystem::path> dirs_;
    std::map<int, Channel> channels_;
    std::vector<bool> reservedInUse_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, float> parameters_;
    int next_ = 0;
};

// The backend the window uses: SDL_mixer when a sound device opens, otherwise the silent one
// (saying so once in the debug log).
std::unique_ptr<AudioBackend> makeSdlAudioBackend(std::vector<std::filesystem::path> contentDirs);

}  // namespace fl
