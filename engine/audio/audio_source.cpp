/*
 * Ties a scene component to one channel of the world's audio backend. The channel is made on first
 * need, by awake() or whichever call comes sooner, and receives the mute, volume and pitch fields.
 * After that the setters keep field and channel in step, while a direct write to one of those
 * fields does not reach the channel. The mixer component keeps no values itself and passes
 * straight through to the same backend.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"

namespace fl {

// Id 0 means no channel yet; the SDL backend numbers its channels from 1.
void AudioSource::ensureChannel() {
    if (channel_) return;
    auto& a = world().audio();
    channel_ = a.createChannel();
    a.setMute(channel_, mute);
    a.setVolume(channel_, volume);
    a.setPitch(channel_, pitch);
}

void AudioSource::awake() {
    ensureChannel();
    if (playOnAwake && !clip.empty()) play();
}

// With the id back at 0 a second call destroys nothing, but a later play() or setter would make a
// new channel.
void AudioSource::onDestroy() {
    if (channel_) world().audio().destroyChannel(channel_);
    channel_ = 0;
}

void AudioSource::play() {
    ensureChannel();
    if (!clip.empty()) world().audio().play(channel_, clip, loop);
}
void AudioSource::playOneShot(const std::string& c) {
    ensureChannel();
    if (!c.empty()) world().audio().playOneShot(channel_, c);
}
void AudioSource::stop() {
    ensureChannel();
    world().audio().stop(channel_);
}
void AudioSource::pause() {
    ensureChannel();
    world().audio().pause(channel_);
}
void AudioSource::unPause() {
    ensureChannel();
    world().audio().resume(channel_);
}
// Asking creates no channel; without one the answer is false.
bool AudioSource::isPlaying() const { return channel_ && world().audio().isPlaying(channel_); }
void AudioSource::setMute(bool m) {
    // Stored first, so a channel created by the next call already starts with the new value.
    mute = m;
    ensureChannel();
    world().audio().setMute(channel_, m);
}
void AudioSource::setVolume(float v) {
    volume = v;
    ensureChannel();
    world().audio().setVolume(channel_, v);
}
void AudioSource::setPitch(float p) {
    pitch = p;
    ensureChannel();
    world().audio().setPitch(channel_, p);
}

FL_REGISTER(AudioSource, "", [](auto& t) {
    t.field("clip", &AudioSource::clip);
    t.usesAssets([](const AudioSource& c, AssetUses& u) {
        if (!c.clip.empty()) u.sound(c.clip);
    });
    t.field("mute", &AudioSource::mute);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
});

}  // namespace fl

namespace fl {

void AudioMixer::SetFloat(const std::string& name, float value) { world().audio().setMixerParameter(name, value); }
float AudioMixer::GetFloat(const std::string& name) const { return world().audio().mixerParameter(name); }

FL_REGISTER(AudioMixer, "", [](auto& t) {});

}  // namespace fl
