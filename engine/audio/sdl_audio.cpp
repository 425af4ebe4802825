#include "engine/audio/sdl_audio.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/core/log.hpp"

namespace fl {

namespace {

// One-shots that may sound at once, over all channels; a copy beyond them is dropped.
constexpr std::size_t kMaxOneShots = 32;
constexpr std::uint64_t kOne = 1 << 16;  // one frame in a voice's fixed-point position

// The exposed mixer volumes are in decibels (0 is full volume), as the stored defaults
// (master 0, music 1, sound 1) imply; values above 0 dB are heard as full volume.
float gainOfDecibels(float db) {
    return db >= 0 ? 1.0f : db <= -80 ? 0.0f : std::pow(10.0f, db / 20);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA writes a line to standard error for every device it fails to find: about ten where a
// machine has no sound card, saying less than the one line the game writes. Its error handler
// is quieted while the device is opened. SDL loads ALSA at run time; so does this, and where
// there is no ALSA there is nothing to quiet.
class QuietAlsa {
public:
    QuietAlsa() {
        lib_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        set_ = reinterpret_cast<SetHandler>(::dlsym(lib_, "snd_lib_error_set_handler"));
        if (set_) set_(&ignore);
    }
    ~QuietAlsa() {
        if (set_) set_(nullptr);  // ALSA's own handler again
        if (lib_) ::dlclose(lib_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}
    void* lib_ = nullptr;
    SetHandler set_ = nullptr;
};
#else
struct QuietAlsa {};
#endif

}  // namespace

// Keeps the audio callback out for the length of a scope. Before the device opens there is no
// callback to exclude, and the lock does nothing.
struct SdlAudioBackend::Lock {
    explicit Lock(const SdlAudioBackend& b) : device(b.device_) {
        if (device) SDL_LockAudioDevice(device);
    }
    ~Lock() {
        if (device) SDL_UnlockAudioDevice(device);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    SDL_AudioDeviceID device;
};

SdlAudioBackend::SdlAudioBackend(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Without a device there is nothing to undo, as a failed start has already shut down the
    // subsystem it opened.
    if (!device_) return;
    // Closing ends the callback, which must happen before the members it reads are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::start() {
    if (tried_) return started();
    tried_ = true;
    std::string error;
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else {
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = 1024;
        want.callback = &SdlAudioBackend::callback;
        want.userdata = this;
        // No changes allowed: SDL converts to what the hardware wants, so the clips need
        // converting only once, to this one format.
        SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (d == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            acc_.resize(static_cast<std::size_t>(have.samples) * kChannels);
            device_ = d;
            SDL_PauseAudioDevice(device_, 0);
            return true;
        }
    }
    silent_ = true;
    for (auto& [id, c] : channels_) {
        c.voice = {};
        c.oneShots.clear();
    }
    static bool reported = false;
    if (!reported) {
        // The one line a player sees about it (ALSA's own were quieted above).
        std::fprintf(stderr, "ferrylogic: no sound device (%s); the game plays silently\n", error.c_str());
        processLog().write("audio: no sound device (" + error + "); the game plays silently");
    }
    reported = true;
    return false;
}

SdlAudioBackend::Channel* SdlAudioBackend::find(int id) {
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : &it->second;
}
const SdlAudioBackend::Channel* SdlAudioBackend::find(int id) const {
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : &it->second;
}

namespace {

// Samples of any format SDL knows, in the mixer's: 16-bit at the mixer's rate, mono kept mono.
bool convert(SDL_AudioFormat format, int fileChannels, int rate, const Uint8* data,
             std::size_t length, std::vector<std::int16_t>& samples, int& channels,
             std::string& error) {
    channels = fileChannels == 1 ? 1 : SdlAudioBackend::kChannels;
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(fileChannels), rate, AUDIO_S16SYS,
                                 static_cast<Uint8>(channels), SdlAudioBackend::kRate);
    if (need < 0) {
        error = SDL_GetError();
        return false;
    }
    std::vector<Uint8> work(length * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), data, length);
    std::size_t bytes = length;
    if (need > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return false;
        }
        bytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    samples.resize(bytes / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return true;
}

bool loadWav(const std::filesystem::path& file, std::vector<std::int16_t>& samples, int& channels,
             std::string& error) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &length)) {
        error = SDL_GetError();
        return false;
    }
    bool ok =
        convert(spec.format, spec.channels, spec.freq, data, length, samples, channels, error);
    SDL_FreeWAV(data);
    return ok;
}

// Decoding ahead of the voice by this many frames at a time keeps the decoder's calls few.
constexpr std::size_t kDecodeAhead = 4096;

}  // namespace

// An Ogg clip at the mixer's rate stays compressed and is decoded as it plays (on the sound
// device's thread, a little ahead of the voices); one at another rate, with more sides than
// two or without a known length, is decoded and converted whole here.
bool SdlAudioBackend::loadOgg(const std::filesystem::path& file, Clip& c, std::string& error) {
    auto s = VorbisStream::open(file, error);
    if (!s) return false;
    if (s->rate() == kRate && s->channels() <= kChannels && s->frames() > 0) {
        c.channels = s->channels();
        c.frames = s->frames();
        c.samples.reserve(c.frames * static_cast<std::size_t>(c.channels));
        c.stream = std::move(s);
        return true;
    }
    std::vector<std::int16_t> whole;
    whole.reserve(s->frames() * static_cast<std::size_t>(s->channels()));
    while (s->decode(whole, kDecodeAhead) > 0) {
    }
    if (whole.empty()) {
        error = "no sound in the file";
        return false;
    }
    if (!convert(AUDIO_S16SYS, s->channels(), s->rate(),
                 reinterpret_cast<const Uint8*>(whole.data()), whole.size() * sizeof(std::int16_t),
                 c.samples, c.channels, error))
        return false;
    c.frames = c.samples.size() / static_cast<std::size_t>(c.channels);
    c.ready = c.frames;
    return true;
}

void SdlAudioBackend::Clip::decodeTo(std::size_t frame) {
    if (!stream || frame <= ready) return;
    std::size_t want = std::max(frame - ready, kDecodeAhead);
    want = std::min(want, frames - ready);
    std::size_t got = stream->decode(samples, want);
    ready += got;
    // A file shorter than its last page said ends where its data does.
    if (got < want) frames = ready;
    if (ready >= frames) stream.reset();
}

SdlAudioBackend::Clip* SdlAudioBackend::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    std::unique_ptr<Clip> c;
    std::error_code ec;
    bool found = false;
    for (auto& d : dirs_) {
        // The music and long sounds ship as Ogg Vorbis, short ones as WAV.
        std::filesystem::path f;
        for (const char* ext : {".ogg", ".wav"})
            if (f.empty() && std::filesystem::is_regular_file(d / (name + ext), ec))
                f = d / (name + ext);
        if (f.empty()) continue;
        found = true;
        auto loaded = std::make_unique<Clip>();
        std::string error;
        bool ok = f.extension() == ".ogg" ? loadOgg(f, *loaded, error)
                                          : loadWav(f, loaded->samples, loaded->channels, error);
        if (ok) {
            if (f.extension() == ".wav") {
                loaded->frames =
                    loaded->samples.size() / static_cast<std::size_t>(loaded->channels);
                loaded->ready = loaded->frames;
            }
            c = std::move(loaded);
        } else {
            processLog().write("audio: cannot load " + f.string() + ": " + error);
        }
        break;
    }
    if (!found) processLog().write("audio: no sound file for " + name);
    return (clips_[name] = std::move(c)).get();
}

int SdlAudioBackend::createChannel() {
    Lock lock(*this);
    Channel& c = channels_[++next_];
    applyGain(c);
    return next_;
}

void SdlAudioBackend::destroyChannel(int id) {
    Lock lock(*this);
    channels_.erase(id);
}

// Must run after a change to any input. A looping channel follows the music volume, any other the
// sound volume, and its one-shots share that gain. With volume 0.5, master at 0 dB and sound at
// -20 dB the gain is 0.5 * 1 * 0.1 = 0.05. A parameter that was never set reads as 0 dB, full
// volume.
void SdlAudioBackend::applyGain(Channel& c) const {
    float master = gainOfDecibels(mixerParameter("MasterVolume"));
    float group = gainOfDecibels(mixerParameter(c.loop ? "MusicVolume" : "SoundVolume"));
    c.gain = c.mute ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f) * master * group;
}

void SdlAudioBackend::play(int id, const std::string& name, bool loop) {
    if (!find(id) || silent_) return;
    Clip* k = clip(name);
    Lock lock(*this);
    Channel* c = find(id);
    c->voice = {};
    c->loop = loop;
    applyGain(*c);
    if (!k) return;
    c->voice.clip = k;
    c->voice.loop = loop;
}

void SdlAudioBackend::playOneShot(int id, const std::string& name) {
    if (!find(id) || silent_) return;
    Clip* k = clip(name);
    if (!k) return;
    Lock lock(*this);
    std::size_t sounding = 0;
    for (auto& [i, c] : channels_) sounding += c.oneShots.size();
    if (sounding >= kMaxOneShots) return;
    Voice v;
    v.clip = k;
    find(id)->oneShots.push_back(v);
}

void SdlAudioBackend::stop(int id) {
    Lock lock(*this);
    if (Channel* c = find(id)) {
        c->voice = {};
        c->oneShots.clear();
    }
}

// Pausing marks the voices present now; a one-shot started afterwards has its own flag and sounds
// at once.
void SdlAudioBackend::pause(int id) {
    Lock lock(*this);
    if (Channel* c = find(id)) {
        c->voice.paused = true;
        for (auto& v : c->oneShots) v.paused = true;
    }
}

void SdlAudioBackend::resume(int id) {
    Lock lock(*this);
    if (Channel* c = find(id)) {
        c->voice.paused = false;
        for (auto& v : c->oneShots) v.paused = false;
    }
}

void SdlAudioBackend::setMute(int id, bool mute) {
    Lock lock(*this);
    if (Channel* c = find(id)) {
        c->mute = mute;
        applyGain(*c);
    }
}

void SdlAudioBackend::setVolume(int id, float v) {
    Lock lock(*this);
    if (Channel* c = find(id)) {
        c->volume = v;
        applyGain(*c);
    }
}

void SdlAudioBackend::setPitch(int id, float p) {
    Lock lock(*this);
    if (Channel* c = find(id)) c->pitch = p;
}

// Looks only at the main voice, so a channel with nothing but one-shots sounding reports false.
bool SdlAudioBackend::isPlaying(int id) const {
    Lock lock(*this);
    const Channel* c = find(id);
    return c && c->voice.active() && !c->voice.paused;
}

void SdlAudioBackend::setMixerParameter(const std::string& name, float value) {
    Lock lock(*this);
    parameters_[name] = value;
    for (auto& [id, c] : channels_) applyGain(c);
}

float SdlAudioBackend::mixerParameter(const std::string& name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0.0f : it->second;
}

bool SdlAudioBackend::mixVoice(Voice& v, float gain, float pitch, float* acc, int frames) {
    if (!v.active()) return false;
    if (v.paused) return true;
    Clip& c = *v.clip;
    const std::uint64_t step = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::lround(std::clamp(pitch, 0.01f, 100.0f) * kOne)));
    // The frames this call reads, and the one after them that the last may lean on.
    c.decodeTo(
        static_cast<std::size_t>((v.pos + step * static_cast<std::uint64_t>(frames)) / kOne) + 2);
    const std::uint64_t end = static_cast<std::uint64_t>(c.frames) * kOne;
    if (end == 0) return false;
    const bool stereo = c.channels == 2;
    if (step == kOne && v.pos % kOne == 0) {
        // At the clip's own pace (the music, most sounds) each frame of the mix is one frame of
        // the clip: runs of them are added as they are, with no line drawn between two.
        for (int i = 0; i < frames;) {
            if (v.pos >= end) {
                if (!v.loop) return false;
                v.pos %= end;
            }
            const std::size_t f = static_cast<std::size_t>(v.pos / kOne);
            const int run = static_cast<int>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(frames - i), c.frames - f));
            const std::int16_t* in = c.samples.data() + f * static_cast<std::size_t>(c.channels);
            float* to = acc + i * kChannels;
            if (stereo) {
                for (int k = 0; k < run * kChannels; ++k) to[k] += static_cast<float>(in[k]) * gain;
            } else {
                for (int k = 0; k < run; ++k) {
                    const float a = static_cast<float>(in[k]) * gain;
                    to[2 * k] += a;
                    to[2 * k + 1] += a;
                }
            }
            i += run;
            v.pos += static_cast<std::uint64_t>(run) * kOne;
        }
        return v.loop || v.pos < end;
    }
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= end) {
            if (!v.loop) return false;
            v.pos %= end;
        }
        // Between two frames (a pitch other than 1): the straight line between them.
        std::size_t f = static_cast<std::size_t>(v.pos / kOne);
        std::size_t g = f + 1 < c.frames ? f + 1 : v.loop ? 0 : f;
        float t = static_cast<float>(v.pos % kOne) / kOne;
        for (int k = 0; k < kChannels; ++k) {
            std::size_t side = stereo ? static_cast<std::size_t>(k) : 0;
            float a = c.samples[f * static_cast<std::size_t>(c.channels) + side];
            float b = c.samples[g * static_cast<std::size_t>(c.channels) + side];
            acc[i * kChannels + k] += (a + (b - a) * t) * gain;
        }
        v.pos += step;
    }
    return v.loop || v.pos < end;
}

void SdlAudioBackend::mix(std::int16_t* out, int frames) {
    std::size_t n = static_cast<std::size_t>(frames) * kChannels;
    if (acc_.size() < n) acc_.resize(n);
    std::fill(acc_.begin(), acc_.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    for (auto& entry : channels_) {
        Channel& c = entry.second;
        if (!mixVoice(c.voice, c.gain, c.pitch, acc_.data(), frames)) c.voice = {};
        std::erase_if(c.oneShots,
                      [&](Voice& v) { return !mixVoice(v, c.gain, c.pitch, acc_.data(), frames); });
    }
    // Rounded half away from zero, as lround does, without a call per sample: in double the
    // half is added exactly.
    for (std::size_t i = 0; i < n; ++i) {
        const double x = std::clamp(acc_[i], -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(x >= 0 ? x + 0.5 : x - 0.5);
    }
}

void SdlAudioBackend::callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudioBackend*>(self)->mix(
        reinterpret_cast<std::int16_t*>(stream),
        len / static_cast<int>(sizeof(std::int16_t) * kChannels));
}

int SdlAudioBackend::voicesPlaying() const {
    Lock lock(*this);
    int n = 0;
    for (auto& [id, c] : channels_) {
        n += c.voice.active() && !c.voice.paused;
        for (auto& v : c.oneShots) n += !v.paused;
    }
    return n;
}

int SdlAudioBackend::oneShotsPlaying(int id) const {
    Lock lock(*this);
    const Channel* c = find(id);
    return c ? static_cast<int>(c->oneShots.size()) : 0;
}

float SdlAudioBackend::gain(int id) const {
    Lock lock(*this);
    const Channel* c = find(id);
    return c ? c->gain : 0.0f;
}

}  // namespace fl
