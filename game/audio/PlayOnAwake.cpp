/*
 * Plays the configured clip once on the effect source at enable time, so enabling the object again
 * repeats it.
 */
#include "game/audio/PlayOnAwake.hpp"

#include "engine/data/registry.hpp"
#include "game/audio/MusicManager.hpp"

void PlayOnAwake::onEnable() {
    if (auto* m = MusicManager::Instance(world())) m->PlayOneShot(audioClip, MusicManager::SourceAudio::Effect);
}

FL_REGISTER(PlayOnAwake, "", [](auto& t) { t.field("audioClip", &PlayOnAwake::audioClip); });
