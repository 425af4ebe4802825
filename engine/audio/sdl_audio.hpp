#pragma once
// Sound through SDL's audio device and a small mixer of our own. Clips are WAV files, read and
// converted to the device's format once, when first played, or Ogg Vorbis files (the music),
// kept compressed and decoded while they play. Each channel of the game has one
// voice for the clip it plays (play replaces it) and any number of overlapping one-shot voices.
// Mute and volume act on all of them; muting never stops or restarts anything.
//
// The device opens on start(), which the window calls once its first frame is up: what is
// played before that waits, from its beginning, for the device.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/vorbis_stream.hpp"

namespace fl {

class SdlAudioBackend : public AudioBackend {
public:
    // The format every clip is converted to and the device plays.
    static constexpr int kRate = 44100, kChannels = 2;

    explicit SdlAudioBackend(std::vector<std::filesystem::path> contentDirs);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the sound device (once; later calls do nothing). Without one the game plays
    // silently from then on, which the debug log says once per run.
    bool start();
    bool started() const { return device_ != 0; }
    bool silent() const { return silent_; }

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

    // Mixes the next `frames` stereo frames of everything that plays into `out` (what the
    // device's callback does; tests call it with the device not started).
    void mix(std::int16_t* out, int frames);
    // For tests: the voices that sound now (clip and one-shots) and the gain a channel plays at.
    int voicesPlaying() const;
    int oneShotsPlaying(int channel) const;
    float gain(int channel) const;

private:
    struct Clip {
        std::vector<std::int16_t> samples;     // interleaved frames of `channels` samples
        int channels = 1;                      // 1, or kChannels
        std::size_t frames = 0;                // the whole clip's
        std::size_t ready = 0;                 // frames in `samples` so far
        std::unique_ptr<VorbisStream> stream;  // what is still to decode; null once all is
        // Decodes (ahead) until `frame` is ready or the clip ends.
        void decodeTo(std::size_t frame);
    };
    struct Voice {
        Clip* clip = nullptr;
        std::uint64_t pos = 0;  // in frames, 16.16 fixed point (pitch steps it)
        bool loop = false, paused = false;
        bool active() const { return clip != nullptr; }
    };
    struct Channel {
        Voice voice;
        std::vector<Voice> oneShots;
        bool loop = false, mute = false;
        float volume = 1, pitch = 1;
        float gain = 1;  // what the voices are multiplied by, from the above and the mixer
    };
    Clip* clip(const std::string& name);
    static bool loadOgg(const std::filesystem::path& file, Clip& c, std::string& error);
    void applyGain(Channel& c) const;
    Channel* find(int id);
    const Channel* find(int id) const;
    // Adds a voice into the float mix; false once a voice that does not loop has ended.
    static bool mixVoice(Voice& v, float gain, float pitch, float* acc, int frames);
    static void callback(void* self, Uint8* stream, int len);

    struct Lock;  // holds the device's lock while the main thread changes what plays

    std::vector<std::filesystem::path> dirs_;
    std::map<int, Channel> channels_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;  // null: no such clip (said once)
    std::map<std::string, float> parameters_;
    std::vector<float> acc_;
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false, silent_ = false;
    int next_ = 0;
};

}  // namespace fl
