#include "engine/audio/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace fl {

namespace {

// Mixer channels kept for the game's channels; one-shots use the rest.
constexpr int kReserved = 16;
constexpr int kTotal = 48;

// The exposed mixer volumes are in decibels (0 is full volume), as the stored defaults
// (master 0, music 1, sound 1) imply; values above 0 dB are heard as full volume.
float gainOfDecibels(float db) {
    return db >= 0 ? 1.0f : db <= -80 ? 0.0f : std::pow(10.0f, db / 20);
}

}  // namespace

SdlMixerBackend::SdlMixerBackend(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error_ = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kTotal);
    Mix_ReserveChannels(kReserved);
    reservedInUse_.assign(kReserved, false);
    open_ = true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMixerBackend::Channel* SdlMixerBackend::find(int id) {
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : &it->second;
}
const SdlMixerBackend::Channel* SdlMixerBackend::find(int id) const {
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : &it->second;
}

Mix_Chunk* SdlMixerBackend::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::error_code ec;
    for (auto& d : dirs_) {
        for (const char* ext : {".ogg", ".wav"}) {
            auto f = d / (clip + ext);
            if (!std::filesystem::is_regular_file(f, ec)) continue;
            c = Mix_LoadWAV(f.c_str());
            if (!c) logLine("audio: cannot load " + f.string() + ": " + Mix_GetError());
            break;
        }
        if (c) break;
    }
    if (!c) logLine("audio: no sound file for " + clip);
    chunks_[clip] = c;
    return c;
}

int SdlMixerBackend::createChannel() {
    Channel c;
    if (open_) {
        auto free = std::find(reservedInUse_.begin(), reservedInUse_.end(), false);
        if (free == reservedInUse_.end()) {
            // More channels than reserved: reserve one more (a one-shot playing there ends).
            int n = static_cast<int>(reservedInUse_.size());
            if (Mix_AllocateChannels(-1) < n + 8) Mix_AllocateChannels(n + 8);
            Mix_HaltChannel(n);
            Mix_ReserveChannels(n + 1);
            reservedInUse_.push_back(false);
            free = reservedInUse_.end() - 1;
        }
        *free = true;
        c.mix = static_cast<int>(free - reservedInUse_.begin());
    }
    channels_[++next_] = c;
    if (open_) applyVolume(channels_[next_]);
    return next_;
}

void SdlMixerBackend::destroyChannel(int id) {
    Channel* c = find(id);
    if (!c) return;
    if (open_ && c->mix >= 0) {
        Mix_HaltChannel(c->mix);
        reservedInUse_[static_cast<std::size_t>(c->mix)] = false;
    }
    channels_.erase(id);
}

void SdlMixerBackend::pruneOneShots(Channel& c) const {
    std::erase_if(c.oneShots, [](int m) { return !Mix_Playing(m); });
}

void SdlMixerBackend::applyVolume(Channel& c) {
    if (!open_) return;
    float master = gainOfDecibels(mixerParameter("MasterVolume"));
    float group = gainOfDecibels(mixerParameter(c.loop ? "MusicVolume" : "SoundVolume"));
    int v = c.mute ? 0
                   : static_cast<int>(std::lround(std::clamp(c.volume, 0.0f, 1.0f) * master *
                                                  group * MIX_MAX_VOLUME));
    if (c.mix >= 0) Mix_Volume(c.mix, v);
    pruneOneShots(c);
    for (int m : c.oneShots) Mix_Volume(m, v);
}

void SdlMixerBackend::play(int id, const std::string& clip, bool loop) {
    Channel* c = find(id);
    if (!c || !open_ || c->mix < 0) return;
    Mix_HaltChannel(c->mix);
    c->loop = loop;
    Mix_Chunk* ch = chunk(clip);
    if (!ch) return;
    applyVolume(*c);
    Mix_PlayChannel(c->mix, ch, loop ? -1 : 0);
}

void SdlMixerBackend::playOneShot(int id, const std::string& clip) {
    Channel* c = find(id);
    if (!c || !open_) return;
    Mix_Chunk* ch = chunk(clip);
    if (!ch) return;
    pruneOneShots(*c);
    int m = Mix_PlayChannel(-1, ch, 0);
    if (m < 0) return;  // every mixer channel busy: this copy is dropped
    c->oneShots.push_back(m);
    applyVolume(*c);
}

void SdlMixerBackend::stop(int id) {
    Channel* c = find(id);
    if (!c || !open_) return;
    if (c->mix >= 0) Mix_HaltChannel(c->mix);
    pruneOneShots(*c);
    for (int m : c->oneShots) Mix_HaltChannel(m);
    c->oneShots.clear();
}

void SdlMixerBackend::pause(int id) {
    Channel* c = find(id);
    if (!c || !open_) return;
    if (c->mix >= 0) Mix_Pause(c->mix);
    pruneOneShots(*c);
    for (int m : c->oneShots) Mix_Pause(m);
}

void SdlMixerBackend::resume(int id) {
    Channel* c = find(id);
    if (!c || !open_) return;
    if (c->mix >= 0) Mix_Resume(c->mix);
    for (int m : c->oneShots) Mix_Resume(m);
}

void SdlMixerBackend::setMute(int id, bool mute) {
    if (Channel* c = find(id)) {
        c->mute = mute;
        applyVolume(*c);
    }
}

void SdlMixerBackend::setVolume(int id, float v) {
    if (Channel* c = find(id)) {
        c->volume = v;
        applyVolume(*c);
    }
}

// The mixer has no pitch control; the value is kept so a reading returns it.
void SdlMixerBackend::setPitch(int id, float p) {
    if (Channel* c = find(id)) c->pitch = p;
}

bool SdlMixerBackend::isPlaying(int id) const {
    const Channel* c = find(id);
    return c && open_ && c->mix >= 0 && Mix_Playing(c->mix) && !Mix_Paused(c->mix);
}

void SdlMixerBackend::setMixerParameter(const std::string& name, float value) {
    parameters_[name] = value;
    for (auto& [id, c] : channels_) applyVolume(c);
}

float SdlMixerBackend::mixerParameter(const std::string& name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0.0f : it->second;
}

int SdlMixerBackend::mixerChannel(int id) const {
    const Channel* c = find(id);
    return c ? c->mix : -1;
}

std::vector<int> SdlMixerBackend::oneShotChannels(int id) const {
    const Channel* c = find(id);
    std::vector<int> out;
    if (c)
        for (int m : c->oneShots)
            if (Mix_Playing(m)) out.push_back(m);
    return out;
}

int SdlMixerBackend::mixerVolume(int id) const {
    const Channel* c = find(id);
    return c && c->mix >= 0 && open_ ? Mix_Volume(c->mix, -1) : 0;
}

std::unique_ptr<AudioBackend> makeSdlAudioBackend(std::vector<std::filesystem::path> dirs) {
    auto b = std::make_unique<SdlMixerBackend>(std::move(dirs));
    if (b->ok()) return b;
    static bool reported = false;
    if (!reported) logLine("audio: no sound device (" + b->error() + "); the game plays silently");
    reported = true;
    return std::make_unique<RecordingAudioBackend>();
}

}  // namespace fl
