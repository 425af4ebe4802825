/*
 * Keeps each channel's state in a map and logs every start in place of making sound. Both kinds of
 * play fix a record's audible flag from the channel's mute and volume at that moment, so later
 * changes to the channel leave the history as it was.
 */
#include "engine/audio/audio.hpp"

namespace fl {

namespace {
// A name without a slash comes back whole; "audio/Tap_Sound" gives "Tap_Sound".
std::string baseName(const std::string& clip) {
    auto slash = clip.find_last_of('/');
    return slash == std::string::npos ? clip : clip.substr(slash + 1);
}
}  // namespace

int RecordingAudioBackend::createChannel() {
    // The counter is raised before use, so ids begin at 1 and AudioSource can use 0 for no
    // channel.
    channels_[++next_] = Channel{};
    return next_;
}
void RecordingAudioBackend::destroyChannel(int ch) { channels_.erase(ch); }

void RecordingAudioBackend::play(int ch, const std::string& clip, bool loop) {
    auto& c = channels_[ch];
    c.clip = clip;
    c.playing = true;
    c.paused = false;
    c.loop = loop;
    played_.push_back({ch, clip, false, !c.mute && c.volume > 0});
}
void RecordingAudioBackend::playOneShot(int ch, const std::string& clip) {
    auto& c = channels_[ch];
    played_.push_back({ch, clip, true, !c.mute && c.volume > 0});
}
void RecordingAudioBackend::stop(int ch) {
    auto& c = channels_[ch];
    c.playing = false;
    c.paused = false;
}
void RecordingAudioBackend::pause(int ch) { channels_[ch].paused = true; }
void RecordingAudioBackend::resume(int ch) { channels_[ch].paused = false; }
void RecordingAudioBackend::setMute(int ch, bool m) { channels_[ch].mute = m; }
void RecordingAudioBackend::setVolume(int ch, float v) { channels_[ch].volume = v; }
void RecordingAudioBackend::setPitch(int ch, float p) { channels_[ch].pitch = p; }
bool RecordingAudioBackend::isPlaying(int ch) const {
    // A lookup that inserts nothing: an unknown id simply reads as not playing.
    auto it = channels_.find(ch);
    return it != channels_.end() && it->second.playing && !it->second.paused;
}
float RecordingAudioBackend::mixerParameter(const std::string& name) const {
    auto it = mixer_.find(name);
    return it == mixer_.end() ? 0.0f : it->second;
}
int RecordingAudioBackend::count(const std::string& clipName, bool audibleOnly) const {
    int n = 0;
    for (auto& p : played_)
        if (baseName(p.clip) == clipName && (!audibleOnly || p.audible)) ++n;
    return n;
}
const RecordingAudioBackend::Channel* RecordingAudioBackend::channel(int id) const {
    auto it = channels_.find(id);
    // Map nodes don't move, so the pointer holds until this channel is destroyed.
    return it == channels_.end() ? nullptr : &it->second;
}

}  // namespace fl
