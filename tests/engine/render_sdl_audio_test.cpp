#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/audio/sdl_audio.hpp"
#include "engine/core/log.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// A one-second tone as a 16-bit mono WAV file.
void writeTone(const std::filesystem::path& file) {
    const int rate = 22050, n = rate;
    std::vector<std::int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159 * 440 / rate));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(static_cast<std::uint32_t>(n * 2));
    out.write(reinterpret_cast<const char*>(s.data()), n * 2);
}

// Runs with the dummy sound driver unless another one is asked for.
struct Mixer : ::testing::Test {
    TempDir content;
    std::unique_ptr<SdlMixerBackend> audio;
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        writeTone(content.path / "audio/Tap_Sound.wav");
        audio = std::make_unique<SdlMixerBackend>(std::vector<std::filesystem::path>{content.path});
        if (!audio->ok()) GTEST_SKIP() << "no sound driver: " << audio->error();
    }
};

TEST_F(Mixer, PlayReplacesOneShotsOverlapAndChannelsStayApart) {
    int fx = audio->createChannel(), music = audio->createChannel();
    EXPECT_NE(audio->mixerChannel(fx), audio->mixerChannel(music));

    audio->play(fx, "audio/Tap_Sound", false);
    audio->play(fx, "audio/Tap_Sound", false);
    EXPECT_TRUE(audio->isPlaying(fx));
    EXPECT_EQ(Mix_Playing(-1), 1) << "play replaces the channel's clip";

    audio->playOneShot(fx, "audio/Tap_Sound");
    audio->playOneShot(fx, "audio/Tap_Sound");
    auto shots = audio->oneShotChannels(fx);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0], shots[1]);
    for (int m : shots)
        EXPECT_NE(m, audio->mixerChannel(music)) << "a one-shot took another channel's place";
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_FALSE(audio->isPlaying(music));

    audio->stop(fx);
    EXPECT_FALSE(audio->isPlaying(fx));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Mixer, MuteSilencesWithoutStoppingAndVolumesApply) {
    int ch = audio->createChannel();
    audio->play(ch, "audio/Tap_Sound", true);
    audio->playOneShot(ch, "audio/Tap_Sound");
    audio->setMute(ch, true);
    EXPECT_TRUE(audio->isPlaying(ch));
    EXPECT_EQ(audio->mixerVolume(ch), 0);
    for (int m : audio->oneShotChannels(ch)) EXPECT_EQ(Mix_Volume(m, -1), 0);

    audio->setMute(ch, false);
    EXPECT_EQ(audio->mixerVolume(ch), MIX_MAX_VOLUME);
    audio->setVolume(ch, 0.5f);
    EXPECT_EQ(audio->mixerVolume(ch), MIX_MAX_VOLUME / 2);
    audio->setMixerParameter("MasterVolume", -6.0206f);  // decibels: half the amplitude
    EXPECT_EQ(audio->mixerVolume(ch), MIX_MAX_VOLUME / 4);
    EXPECT_FLOAT_EQ(audio->mixerParameter("MasterVolume"), -6.0206f);
}

TEST_F(Mixer, MissingClipPlaysNothingAndSaysSo) {
    int ch = audio->createChannel();
    std::size_t from = debugLog().lines().size();
    audio->play(ch, "audio/Nothing_Here", false);
    EXPECT_FALSE(audio->isPlaying(ch));
    EXPECT_TRUE(debugLog().contains("audio: no sound file for audio/Nothing_Here", from));
}

TEST(MixerFallback, WithoutASoundDeviceTheGameRunsSilentlyAndSaysSoOnce) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    std::string saved = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    std::size_t from = debugLog().lines().size();
    auto first = makeSdlAudioBackend({});
    auto second = makeSdlAudioBackend({});
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(first.get()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(second.get()), nullptr);
    int lines = 0;
    for (std::size_t i = from; i < debugLog().lines().size(); ++i)
        if (debugLog().lines()[i].starts_with("audio: no sound device")) ++lines;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace fl::test
