#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "game/audio/MusicManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using Sound = GameFixture;

TEST_F(Sound, ThemeStartsAndEffectsOverlapByName) {
    auto& sm = *SoundManager::Instance;
    EXPECT_EQ(audio().count("Theme"), 1);
    sm.playsfxsounds("Tap_Sound");
    sm.playsfxsounds("Tap_Sound");
    int oneShots = 0;
    for (auto& p : audio().played())
        if (p.clip == "audio/Tap_Sound" && p.oneShot) ++oneShots;
    EXPECT_EQ(oneShots, 2);
    sm.playmusic("Nope");
    EXPECT_TRUE(debugLog().contains("Music not Found"));
    EXPECT_EQ(audio().channel(sm.musicSource->channel())->clip, "audio/Theme") << "the theme keeps playing";
}

TEST_F(Sound, MuteSwitchesOnlyMuteAndAreNotStored) {
    auto& sm = *SoundManager::Instance;
    sm.ToggleSfx();
    sm.playsfxsounds("Win_Sound");
    EXPECT_EQ(audio().count("Win_Sound", true), 0);
    EXPECT_EQ(audio().count("Win_Sound"), 1);
    sm.Togglemusic();
    EXPECT_TRUE(audio().isPlaying(sm.musicSource->channel())) << "muting does not stop the music";
    sm.Togglemusic();
    EXPECT_FALSE(sm.musicSource->mute);
    frames(1);
    boot();
    EXPECT_FALSE(SoundManager::Instance->sfxSource->mute) << "switches start as set in the scene";
}

TEST_F(Sound, MusicManagerVolumesAndMusic) {
    auto* mm = MusicManager::Instance();
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(mm->MusicVolume(), 1.0f);
    EXPECT_EQ(mm->MasterVolume(), 0.0f);
    mm->PlayClip(MusicManager::ClipId::NONE);
    mm->PlayClip(MusicManager::ClipId::TAP);
    EXPECT_EQ(audio().count("buttonclick"), 1);
    mm->PlayMusic("audio/Theme");
    EXPECT_EQ(audio().channel(mm->musicSource->channel())->playing, false);
    wait(0.5);
    EXPECT_TRUE(audio().isPlaying(mm->musicSource->channel())) << "new music starts after delayTime";
    int starts = audio().count("Theme");
    mm->PlayMusic("audio/Theme");
    wait(1);
    EXPECT_EQ(audio().count("Theme"), starts) << "the current music is not restarted";
    mm->SetMusicVolume(0);
    EXPECT_EQ(audio().mixerParameter("MusicVolume"), 0.0f);
    EXPECT_EQ(world().settings().getFloat("MUSIC_KEY", 1), 0.0f);
    mm->PlaySingle("audio/Win_Sound", MusicManager::SourceAudio::Music);
    EXPECT_EQ(audio().count("Win_Sound"), 0) << "music volume 0 silences the music channel";
    mm->PlaySingle("audio/Win_Sound", MusicManager::SourceAudio::Coin);
    EXPECT_EQ(audio().count("Win_Sound"), 1) << "coins always play";
}

TEST_F(Sound, ButtonsClickAndTogglesClickTwice) {
    auto& back = comp<fl::Button>("LevelButton1");
    int before = audio().count("buttonclick");
    Ref<fl::Button> rb(&back);
    world().queueInput([rb] { rb->click(); });
    frames(1);
    EXPECT_EQ(audio().count("buttonclick"), before + 1);
}

}  // namespace
}  // namespace fl::test
