/*
 * Drives the game's sound and music players and checks what reaches the audio layer. Two views are
 * used: the history of plays, which keeps growing until cleared, and the present state of a
 * channel, which tells what is loaded and whether it is running. Volumes and mutes also go through
 * the stored settings, so some tests restart the game or set the keys directly. Delayed starts and
 * queued clicks take effect only as frames() or wait() moves the world on.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/MusicManager.hpp"
#include "game/audio/PlayMusic.hpp"
#include "game/audio/PlayOnAwake.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

using Sound = GameFixture;

TEST_F(Sound, ThemeStartsAndEffectsOverlapByName) {
    auto& sm = *SoundManager::Instance(world());
    EXPECT_EQ(audio().count("Theme"), 1);
    sm.playsfxsounds("Tap_Sound");
    sm.playsfxsounds("Tap_Sound");
    // Counted by hand because the plays must be one-shots, which is what lets two taps overlap
    // instead of the second cutting off the first. The history holds the full path, while count()
    // is given the bare name.
    int oneShots = 0;
    for (auto& p : audio().played())
        if (p.clip == "audio/Tap_Sound" && p.oneShot) ++oneShots;
    EXPECT_EQ(oneShots, 2);
    // An unknown name must only leave a line in the log; the channel's clip is checked to show
    // that it was not cleared or replaced first.
    sm.playmusic("Nope");
    EXPECT_TRUE(log().contains("Music not Found"));
    EXPECT_EQ(audio().channel(sm.musicSource->channel())->clip, "audio/Theme") << "the theme keeps playing";
}

TEST_F(Sound, MuteSwitchesOnlyMuteAndAreKeptForTheNextStart) {
    auto& sm = *SoundManager::Instance(world());
    sm.ToggleSfx();
    sm.playsfxsounds("Win_Sound");
    // A play on a muted source still enters the history: the plain count is 1, while the count
    // with true leaves it out and gives 0.
    EXPECT_EQ(audio().count("Win_Sound", true), 0);
    EXPECT_EQ(audio().count("Win_Sound"), 1);
    sm.Togglemusic();
    EXPECT_TRUE(audio().isPlaying(sm.musicSource->channel())) << "muting does not stop the music";
    sm.Togglemusic();
    EXPECT_FALSE(sm.musicSource->mute);
    frames(1);
    boot();
    // The reference sm belongs to the world that boot() replaced, so the instance has to be
    // fetched again after a restart.
    EXPECT_TRUE(SoundManager::Instance(world())->sfxSource->mute) << "the player's choice is kept";
    EXPECT_FALSE(SoundManager::Instance(world())->musicSource->mute);
    // Flips both switches, so the second restart sees the reverse of the first: effects audible
    // and music muted. A default value could not pass both rounds.
    SoundManager::Instance(world())->ToggleSfx();
    SoundManager::Instance(world())->Togglemusic();
    frames(1);
    boot();
    EXPECT_FALSE(SoundManager::Instance(world())->sfxSource->mute);
    EXPECT_TRUE(SoundManager::Instance(world())->musicSource->mute);
}

TEST_F(Sound, MusicManagerVolumesAndMusic) {
    auto* mm = MusicManager::Instance(world());
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(mm->MusicVolume(), 1.0f);
    EXPECT_EQ(mm->MasterVolume(), 0.0f);
    // NONE must play nothing, so the count below comes from TAP alone.
    mm->PlayClip(MusicManager::ClipId::NONE);
    mm->PlayClip(MusicManager::ClipId::TAP);
    EXPECT_EQ(audio().count("buttonclick"), 1);
    mm->PlayMusic("audio/Theme");
    // The request alone leaves the channel silent; the start is pending until the delay has
    // passed.
    EXPECT_EQ(audio().channel(mm->musicSource->channel())->playing, false);
    wait(0.5);
    EXPECT_TRUE(audio().isPlaying(mm->musicSource->channel())) << "new music starts after delayTime";
    int starts = audio().count("Theme");
    mm->PlayMusic("audio/Theme");
    // Waits longer than the delay that 0.5 was enough for above, so a restart that was merely
    // pending would show up in the count.
    wait(1);
    EXPECT_EQ(audio().count("Theme"), starts) << "the current music is not restarted";
    mm->SetMusicVolume(0);
    EXPECT_EQ(audio().mixerParameter("MusicVolume"), 0.0f);
    // The fallback is 1, so getting 0 proves that the value was really stored. This stored 0 is
    // also what silences the music source in the next step.
    EXPECT_EQ(world().settings().getFloat("MUSIC_KEY", 1), 0.0f);
    mm->PlaySingle("audio/Win_Sound", MusicManager::SourceAudio::Music);
    EXPECT_EQ(audio().count("Win_Sound"), 0) << "music volume 0 silences the music channel";
    mm->PlaySingle("audio/Win_Sound", MusicManager::SourceAudio::Coin);
    EXPECT_EQ(audio().count("Win_Sound"), 1) << "coins always play";
}

TEST_F(Sound, ButtonsClickAndTogglesClickTwice) {
    auto& back = comp<fl::Button>("LevelButton1");
    int before = audio().count("buttonclick");
    // The click runs later, during the frame, so the closure holds a Ref and not a plain reference
    // to the button.
    Ref<fl::Button> rb(&back);
    world().queueInput([rb] { rb->click(); });
    frames(1);
    EXPECT_EQ(audio().count("buttonclick"), before + 1);
    auto* anim = obj("LevelButton1").getComponent<fl::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->controller, "Animation/ButtonClick");
    EXPECT_EQ(anim->state, "click");

    // A toggle clicks on the tap and again on the change of its value; both restart the
    // effect channel's clip, so one click is heard.
    int effect = MusicManager::Instance(world())->effectSource->channel();
    // The settings state is entered and given a frame before the toggle is clicked, and the
    // history is cleared after that, so that only sounds from the toggle itself are counted.
    GameManager::instance(world())->SetState(GameStates::SettingState);
    frames(1);
    audio().clearHistory();
    Ref<fl::Toggle> music(&comp<fl::Toggle>("MusicToggle"));
    world().queueInput([music] { music->click(); });
    frames(1);
    int clicks = 0;
    for (auto& p : audio().played())
        if (p.clip == "audio/buttonclick") {
            ++clicks;
            EXPECT_EQ(p.channel, effect);
            EXPECT_FALSE(p.oneShot);
        }
    EXPECT_EQ(clicks, 2);
}

TEST_F(Sound, SmallPlayersPlayWhenEnabledOrStarted) {
    auto* mm = MusicManager::Instance(world());
    ASSERT_NE(mm, nullptr);
    Object& o = world().createObject("Jingle");
    o.addComponent<PlayOnAwake>()->audioClip = "audio/Win_Sound";
    // Two rounds of off and on give two one-shots. The enabling that came with addComponent ran
    // before the clip was assigned and adds none.
    for (int i = 0; i < 2; ++i) {
        o.setActive(false);
        o.setActive(true);
        frames(1);
    }
    int oneShots = 0;
    for (auto& p : audio().played())
        if (p.clip == "audio/Win_Sound" && p.oneShot && p.channel == mm->effectSource->channel()) ++oneShots;
    EXPECT_EQ(oneShots, 2) << "once each time it is enabled (the clip was set after the first)";

    Object& m = world().createObject("Tune");
    // The clip is assigned after the component is added, and yet it is used, so the component must
    // read it no earlier than the frame that follows.
    m.addComponent<PlayMusic>()->musicClip = "audio/Theme";
    frames(1);
    EXPECT_EQ(mm->currentMusic(), "audio/Theme");

    // A control's scale is put back to 1 whenever it is shown again (a press animation may
    // have been cut off half way).
    Object& button = obj("LevelButton1");
    // Half size stands for an animation stopped midway. No frame is run before the check, so the
    // scale has to be restored within setActive(true) itself.
    button.setLocalScale({0.5f, 0.5f, 0.5f});
    button.setActive(false);
    button.setActive(true);
    EXPECT_EQ(button.localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Sound, ASecondPlayerDestroysItself) {
    Object& extra = world().createObject("ExtraSound");
    extra.addComponent<SoundManager>();
    auto* keptSound = SoundManager::Instance(world()).get();
    Object& extraMusic = world().createObject("ExtraMusic");
    extraMusic.addComponent<MusicManager>();
    // These Refs turn false once their objects are destroyed. The plain references extra and
    // extraMusic must not be used after the frames below.
    Ref<Object> a(&extra), b(&extraMusic);
    int themes = audio().count("Theme");
    frames(2);
    EXPECT_FALSE(a) << "a second SoundManager destroys its own object";
    EXPECT_FALSE(b) << "a second MusicManager destroys its own object";
    EXPECT_EQ(SoundManager::Instance(world()).get(), keptSound);
    EXPECT_EQ(audio().count("Theme"), themes) << "the destroyed copy does not start the theme";
}

// New music starts delayTime after the last request; stopping the music cancels a pending start.
TEST_F(Sound, MusicStartsAfterTheLastRequest) {
    auto* mm = MusicManager::Instance(world());
    ASSERT_NE(mm, nullptr);
    int ch = mm->musicSource->channel();
    // Counts starts on the music source's channel only and leaves out one-shots, so the theme on
    // SoundManager's own source is not mixed in.
    auto starts = [&] {
        int n = 0;
        for (auto& p : audio().played())
            if (p.channel == ch && !p.oneShot) ++n;
        return n;
    };
    mm->PlayMusic("audio/Theme");
    wait(0.3);
    mm->PlayMusic("audio/Win_Sound");
    // At this point 0.6 has passed since the first request but only 0.3 since the second. A delay
    // counted from the first would have begun by now; the next wait brings the second to 0.55, and
    // the music runs.
    wait(0.3);
    EXPECT_FALSE(audio().isPlaying(ch)) << "the second request puts the start off";
    wait(0.25);
    EXPECT_TRUE(audio().isPlaying(ch));
    EXPECT_EQ(audio().channel(ch)->clip, "audio/Win_Sound");
    EXPECT_EQ(starts(), 1);

    mm->PlayMusic("audio/Theme");
    // Stops with the Theme request still pending. The wait of 1 is longer than the delay, so a
    // start that was not cancelled would raise the count from 1 to 2.
    mm->StopMusic();
    wait(1);
    EXPECT_FALSE(audio().isPlaying(ch)) << "stopped before it began";
    EXPECT_EQ(starts(), 1);
}

// Volume 0 silences the matching channel for both ways of playing; coins always play.
TEST_F(Sound, StoredVolumesGateTheChannels) {
    using S = MusicManager::SourceAudio;
    // One row sets the volume under key to 0, with the other left at 1, and plays on source; plays
    // says whether sound is expected. Music and Effect thus appear once with their own key and
    // once with the other's.
    struct Case {
        const char* key;
        S source;
        bool plays;
    };
    auto* mm = MusicManager::Instance(world());
    ASSERT_NE(mm, nullptr);
    for (const Case& c : {Case{"MUSIC_KEY", S::Music, false}, Case{"MUSIC_KEY", S::Effect, true},
                          Case{"SOUND_KEY", S::Effect, false}, Case{"SOUND_KEY", S::Music, true},
                          Case{"MUSIC_KEY", S::Coin, true}, Case{"SOUND_KEY", S::Coin, true}}) {
        for (bool oneShot : {false, true}) {
            // Both keys are put back to 1 on each pass, since the settings outlive a pass and an
            // earlier 0 would silence later rows.
            world().settings().setFloat("MUSIC_KEY", 1);
            world().settings().setFloat("SOUND_KEY", 1);
            world().settings().setFloat(c.key, 0);
            audio().clearHistory();
            if (oneShot) mm->PlayOneShot("audio/Win_Sound", c.source);
            else mm->PlaySingle("audio/Win_Sound", c.source);
            EXPECT_EQ(audio().count("Win_Sound"), c.plays ? 1 : 0)
                << c.key << " 0, source " << static_cast<int>(c.source) << (oneShot ? " one-shot" : "");
            // The expectation above does not stop the test, so an empty history has to be skipped
            // here before back() is called on it.
            if (!c.plays || audio().played().empty()) continue;
            // Each source has its channel; coins never overlap.
            auto* channel = c.source == S::Music ? mm->musicSource.get()
                            : c.source == S::Effect ? mm->effectSource.get()
                                                    : mm->coinSource.get();
            EXPECT_EQ(audio().played().back().channel, channel->channel());
            // A coin asked for as a one-shot is still recorded as an ordinary play, so the
            // expected flag is true only for PlayOneShot on Music or Effect.
            EXPECT_EQ(audio().played().back().oneShot, oneShot && c.source != S::Coin);
        }
    }
}

}  // namespace
}  // namespace fl::test
