/*
 * Starts the configured music clip when the component starts; without a MusicManager in the world
 * nothing happens.
 */
#include "game/audio/PlayMusic.hpp"

#include "engine/data/registry.hpp"
#include "game/audio/MusicManager.hpp"

void PlayMusic::start() {
    if (auto* m = MusicManager::Instance(world())) m->PlayMusic(musicClip);
}

FL_REGISTER(PlayMusic, "", [](auto& t) { t.field("musicClip", &PlayMusic::musicClip); });
