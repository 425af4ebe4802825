/*
 * Checks the mixer by its numbers: clips with known samples are written to a temporary folder,
 * played on channels, and the mixed samples compared with sums worked out by hand. Most of this
 * needs no sound device, since the tests call mix() themselves, and each call moves the playing
 * voices on by the frames it asks for. The order and length of those calls therefore decide which
 * values come next. Other tests open SDL's disk driver or a driver that does not exist, and
 * compare Ogg clips decoded during play with the same files decoded whole. Failures are looked for
 * in the process log.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio/sdl_audio.hpp"
#include "engine/audio/vorbis_stream.hpp"
#include "engine/core/log.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

// A 16-bit PCM WAV file of interleaved samples.
void writeWav(const std::filesystem::path& file, int rate, int channels,
              const std::vector<std::int16_t>& s) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    // The numbers go out as they lie in memory, which on a little-endian machine is the byte order
    // a WAV file wants.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    auto ch = static_cast<std::uint16_t>(channels);
    out.write("RIFF", 4);
    // What follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of the data chunk's
    // header make 36, then the samples. 1000 samples give 2036.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The comma operator runs these from left to right, so they land in the order of the header:
    // chunk size, PCM, channels, rate, bytes a second, bytes a frame, bits a sample.
    u32(16), u16(1), u16(ch), u32(static_cast<std::uint32_t>(rate)),
        u32(static_cast<std::uint32_t>(rate * channels * 2)),
        u16(static_cast<std::uint16_t>(ch * 2)), u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(s.data()), bytes);
}

// Clips whose every sample can be told apart in the mix: a steady level and a ramp (frame i
// has the value i), at the mixer's own rate, so nothing is resampled.
struct Mixer : ::testing::Test {
    TempDir content;
    std::unique_ptr<SdlAudioBackend> audio;
    static constexpr int kRampFrames = 400;
    void SetUp() override {
        const int rate = SdlAudioBackend::kRate;
        writeWav(content.path / "audio/Level.wav", rate, 1, std::vector<std::int16_t>(1000, 1000));
        std::vector<std::int16_t> ramp(kRampFrames);
        for (int i = 0; i < kRampFrames; ++i)
            ramp[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
        writeWav(content.path / "audio/Ramp.wav", rate, 1, ramp);
        audio = std::make_unique<SdlAudioBackend>(std::vector<std::filesystem::path>{content.path});
    }
    // The next `frames` frames of the mix, left side.
    std::vector<int> mixed(int frames) {
        // The mixer fills whole frames, so the buffer holds kChannels samples for each; the loop
        // below picks the first of each frame.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) *
                                      SdlAudioBackend::kChannels);
        audio->mix(out.data(), frames);
        std::vector<int> left;
        for (int i = 0; i < frames; ++i)
            left.push_back(out[static_cast<std::size_t>(i) * SdlAudioBackend::kChannels]);
        return left;
    }
};

TEST_F(Mixer, PlayReplacesOneShotsOverlapAndChannelsStayApart) {
    int fx = audio->createChannel(), music = audio->createChannel();
    audio->play(fx, "audio/Level", false);
    audio->play(fx, "audio/Level", false);
    EXPECT_TRUE(audio->isPlaying(fx));
    EXPECT_EQ(audio->voicesPlaying(), 1) << "play replaces the channel's clip";
    // One voice at 1000. Had the second play added a voice, this would be 2000.
    EXPECT_EQ(mixed(1)[0], 1000);

    audio->playOneShot(fx, "audio/Level");
    audio->playOneShot(fx, "audio/Level");
    EXPECT_EQ(audio->oneShotsPlaying(fx), 2);
    EXPECT_EQ(audio->oneShotsPlaying(music), 0);
    EXPECT_EQ(audio->voicesPlaying(), 3);
    EXPECT_EQ(mixed(1)[0], 3000) << "the two copies sound over the clip";
    EXPECT_FALSE(audio->isPlaying(music));

    // Stopping a channel ends its one-shots along with its clip: all three voices go.
    audio->stop(fx);
    EXPECT_FALSE(audio->isPlaying(fx));
    EXPECT_EQ(audio->voicesPlaying(), 0);
    EXPECT_EQ(mixed(1)[0], 0);
}

TEST_F(Mixer, MuteSilencesWithoutStoppingAndVolumesApply) {
    int ch = audio->createChannel();
    audio->play(ch, "audio/Ramp", true);
    audio->playOneShot(ch, "audio/Level");
    audio->setMute(ch, true);
    EXPECT_TRUE(audio->isPlaying(ch));
    // The mix is silent, but these 100 frames are still used up, which is why the ramp stands at
    // 100 below.
    EXPECT_EQ(mixed(100), std::vector<int>(100, 0));

    audio->setMute(ch, false);
    EXPECT_EQ(mixed(1)[0], 100 + 1000) << "the clip went on while muted";
    audio->setVolume(ch, 0.5f);
    EXPECT_FLOAT_EQ(audio->gain(ch), 0.5f);
    audio->setMixerParameter("MasterVolume", -6.0206f);  // decibels: half the amplitude
    // -6.0206 dB is a factor of 10^(-6.0206/20) = 0.5, times the channel's own 0.5. The ramp is at
    // 101 by now, so the mix is 1101 / 4 = 275.25, and the tolerance of 1 covers the rounding.
    EXPECT_NEAR(audio->gain(ch), 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(audio->mixerParameter("MasterVolume"), -6.0206f);
    EXPECT_NEAR(mixed(1)[0], (101 + 1000) / 4.0, 1);
    // A looping channel is music: the music volume applies to it, not the sound volume.
    audio->setMixerParameter("SoundVolume", -80);
    EXPECT_NEAR(audio->gain(ch), 0.25f, 1e-4);
    audio->setMixerParameter("MusicVolume", -80);
    // As a plain factor -80 dB would be 0.0001. The gain must be exactly 0, so this level counts
    // as silence.
    EXPECT_EQ(audio->gain(ch), 0.0f);
}

TEST_F(Mixer, ClipsEndOrLoopAndPauseHoldsTheirPlace) {
    int once = audio->createChannel(), loop = audio->createChannel();
    audio->play(once, "audio/Ramp", false);
    auto played = mixed(kRampFrames + 10);
    EXPECT_EQ(played[kRampFrames - 1], kRampFrames - 1);
    EXPECT_EQ(played[kRampFrames], 0) << "a clip that does not loop ends";
    EXPECT_FALSE(audio->isPlaying(once));

    audio->play(loop, "audio/Ramp", true);
    played = mixed(kRampFrames + 10);
    // This 0 is the ramp's first frame, not silence; the 5 five frames later tells the two apart.
    // After 410 frames the loop stands at 10, the value expected after the pause.
    EXPECT_EQ(played[kRampFrames], 0);
    EXPECT_EQ(played[kRampFrames + 5], 5) << "a looping clip starts over";

    audio->pause(loop);
    EXPECT_FALSE(audio->isPlaying(loop));
    EXPECT_EQ(mixed(50), std::vector<int>(50, 0));
    audio->resume(loop);
    EXPECT_EQ(mixed(1)[0], 10) << "a paused clip goes on where it stopped";

    audio->playOneShot(once, "audio/Ramp");
    // Just as many frames as the clip has: the voice must be dropped in the mix that reads its
    // last frame, not in the one after.
    mixed(kRampFrames);
    EXPECT_EQ(audio->oneShotsPlaying(once), 0) << "a one-shot is gone once heard";
}

TEST_F(Mixer, PitchChangesTheSpeed) {
    int ch = audio->createChannel();
    audio->setPitch(ch, 2);
    audio->play(ch, "audio/Ramp", false);
    auto fast = mixed(4);
    // The place in the clip moves by the pitch for each frame of the mix. At 0.5 it reads 0, 0.5,
    // 1 and 1.5, which round to 0, 1, 1 and 2.
    EXPECT_EQ(fast, (std::vector<int>{0, 2, 4, 6}));
    audio->setPitch(ch, 0.5f);
    audio->play(ch, "audio/Ramp", false);
    auto slow = mixed(4);
    EXPECT_EQ(slow, (std::vector<int>{0, 1, 1, 2}))
        << "halfway between two frames: between their values";
    // Back to the clip's own pace from halfway between two frames: it stays halfway.
    audio->play(ch, "audio/Ramp", false);
    // Reads the places 0, 0.5 and 1 and leaves the clip at 1.5.
    mixed(3);
    audio->setPitch(ch, 1);
    EXPECT_EQ(mixed(3), (std::vector<int>{2, 3, 4})) << "1.5, 2.5 and 3.5, rounded away from 0";
}

TEST_F(Mixer, ClipsOfOtherRatesAndSidesAreConvertedOnce) {
    // Half the mixer's rate: twice as many frames at the mixer's rate, the level kept.
    writeWav(content.path / "audio/Slow.wav", SdlAudioBackend::kRate / 2, 1,
             std::vector<std::int16_t>(2000, 1000));
    // Stereo: the sides stay apart.
    std::vector<std::int16_t> sides;
    for (int i = 0; i < 1000; ++i) sides.insert(sides.end(), {1000, -1000});
    writeWav(content.path / "audio/Sides.wav", SdlAudioBackend::kRate, 2, sides);

    int slow = audio->createChannel(), stereo = audio->createChannel();
    audio->play(slow, "audio/Slow", false);
    // 2000 frames at half the rate become 4000, so frame 3900 still sounds and frame 4150 is past
    // the end. The tolerance of 20 leaves room for the resampling. The clip is over before the
    // stereo one starts, so the two do not mix.
    auto played = mixed(4200);
    EXPECT_NEAR(played[2000], 1000, 20);
    EXPECT_NEAR(played[3900], 1000, 20);
    EXPECT_EQ(played[4150], 0);

    audio->play(stereo, "audio/Sides", false);
    std::vector<std::int16_t> out(2 * SdlAudioBackend::kChannels);
    audio->mix(out.data(), 2);
    // The second frame: its left sample, then its right one.
    EXPECT_EQ(out[2], 1000);
    EXPECT_EQ(out[3], -1000);
}

TEST_F(Mixer, MissingOrBrokenClipPlaysNothingAndSaysSo) {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the clip is loaded.
    std::ofstream(content.path / "audio/Broken.wav") << "not a sound";
    int ch = audio->createChannel();
    // The log belongs to the whole process; lines before this point may come from other tests and
    // must not count.
    std::size_t from = processLog().lines().size();
    audio->play(ch, "audio/Nothing_Here", false);
    EXPECT_FALSE(audio->isPlaying(ch));
    EXPECT_TRUE(processLog().contains("audio: no sound file for audio/Nothing_Here", from));
    audio->playOneShot(ch, "audio/Broken");
    EXPECT_EQ(audio->oneShotsPlaying(ch), 0);
    // Only the start of the line is compared, as the reason after the colon is not fixed here.
    std::string broken =
        "audio: cannot load " + (content.path / "audio/Broken.wav").string() + ": ";
    auto said = [&] {
        int n = 0;
        for (std::size_t i = from; i < processLog().lines().size(); ++i)
            n += processLog().lines()[i].starts_with(broken);
        return n;
    };
    EXPECT_EQ(said(), 1);
    audio->playOneShot(ch, "audio/Broken");
    EXPECT_EQ(said(), 1) << "a clip that failed is not read again";
}

// Sets an environment variable for one scope.
struct ScopedEnv {
    std::string name, saved;
    bool had;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
        // A null result means the variable was not set, which differs from set but empty, so it is
        // kept in a flag. The value is copied before setenv, which may make the old pointer
        // useless.
        const char* was = std::getenv(n);
        had = was != nullptr;
        if (had) saved = was;
        setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), saved.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST_F(Mixer, WhatPlaysBeforeTheDeviceOpensIsHeardFromItsStart) {
    // SDL's disk driver writes what the device plays to a file.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", (content.path / "out.raw").string());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    int ch = audio->createChannel();
    audio->play(ch, "audio/Ramp", true);
    EXPECT_TRUE(audio->isPlaying(ch));
    ASSERT_TRUE(audio->start()) << SDL_GetError();
    EXPECT_TRUE(audio->started());
    // SDL opens a device paused, and a paused device plays silence: on a slow machine the file
    // may begin with some before the mixer's first buffer. The ramp's first frame is silent
    // too, so it starts one frame before the first sound.
    std::vector<std::int16_t> heard;
    std::size_t start = 0;
    auto read = [&] {
        std::error_code ec;
        heard.assign(std::filesystem::file_size(content.path / "out.raw", ec) / 4 * 2, 0);
        if (ec) heard.clear();
        std::ifstream in(content.path / "out.raw", std::ios::binary);
        in.read(reinterpret_cast<char*>(heard.data()),
                static_cast<std::streamsize>(heard.size() * 2));
        // A frame is two samples of 2 bytes. Of 4099 bytes, for example, 1024 frames or 2048
        // samples are kept.
        heard.resize(static_cast<std::size_t>(in.gcount()) / 4 * 2);  // whole frames only
        std::size_t first = 0;
        while (first < heard.size() && heard[first] == 0) ++first;
        // Turns the first sample that sounds into its frame and steps back one for the ramp's
        // silent frame 0. After 512 frames of silence the value 1 is at frame 513, sample 1026, so
        // the ramp starts at 512.
        start = first / 2 == 0 ? 0 : first / 2 - 1;
        // Enough is there once two whole ramps follow the start, so the checks beyond the loop's
        // seam stay inside the buffer.
        return first < heard.size() && (start + 2 * kRampFrames) * 2 <= heard.size();
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!read() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.reset();  // closes the device

    // Read once more, since the device went on writing after the last look and is closed only now.
    ASSERT_TRUE(read()) << heard.size() / 2 << " frames written, none of them the ramp's";
    // Both ends of the ramp and the frames after its seam: 400 must give 0 again and 403 must give
    // 3. The clip is mono, so both sides carry the same value.
    for (int i : {0, 1, 7, kRampFrames - 1, kRampFrames, kRampFrames + 3}) {
        std::size_t at = (start + static_cast<std::size_t>(i)) * 2;
        EXPECT_EQ(heard[at], i % kRampFrames) << "frame " << i;
        EXPECT_EQ(heard[at + 1], i % kRampFrames) << "frame " << i;
    }
}

TEST(MixerFallback, WithoutASoundDeviceTheGameRunsSilentlyAndSaysSoOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-driver");
    TempDir content;
    writeWav(content.path / "audio/Tap_Sound.wav", SdlAudioBackend::kRate, 1,
             std::vector<std::int16_t>(100, 1000));
    std::size_t from = processLog().lines().size();
    // Two backends that both fail must give one log line between them, so what was already said is
    // remembered beyond a single backend.
    SdlAudioBackend first({content.path}), second({content.path});
    int ch = first.createChannel();
    // Played before start(), so the clip is waiting for a device when the opening fails; the
    // failure has to drop it.
    first.play(ch, "audio/Tap_Sound", true);
    EXPECT_FALSE(first.start());
    EXPECT_FALSE(second.start());
    EXPECT_TRUE(first.silent());
    EXPECT_FALSE(first.isPlaying(ch)) << "nothing is left waiting for a device";
    first.play(ch, "audio/Tap_Sound", true);
    first.playOneShot(ch, "audio/Tap_Sound");
    EXPECT_FALSE(first.isPlaying(ch));
    EXPECT_EQ(first.voicesPlaying(), 0);
    int lines = 0;
    for (std::size_t i = from; i < processLog().lines().size(); ++i)
        if (processLog().lines()[i].starts_with("audio: no sound device")) ++lines;
    EXPECT_EQ(lines, 1);
}

std::vector<unsigned char> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole Ogg file decoded in one go: what the mixer, decoding as it plays, must match.
std::vector<std::int16_t> decodedWhole(const std::filesystem::path& file, int* rate = nullptr,
                                       int* channels = nullptr) {
    std::string error;
    auto s = VorbisStream::open(bytesOf(file), error);
    EXPECT_TRUE(s) << file << ": " << error;
    // The check above cannot be an ASSERT, because googletest allows those only in functions that
    // return void. The failure is recorded and the caller gets no samples.
    if (!s) return {};
    if (rate) *rate = s->rate();
    if (channels) *channels = s->channels();
    std::vector<std::int16_t> all;
    // decode() adds to the end of the vector, up to 1000 frames a call, and returns 0 when nothing
    // is left.
    while (s->decode(all, 1000) > 0) {
    }
    EXPECT_EQ(all.size(), s->frames() * static_cast<std::size_t>(s->channels()))
        << "the length its last page gives";
    return all;
}

// Tone.ogg: 30000 frames of a 440 Hz sine at 8000, mono at the mixer's rate (Noise.ogg: as
// many of noise); Sides22k.ogg:
// 5000 frames at half the rate, a 300 Hz sine on the left and its negative on the right.
struct OggMixer : Mixer {
    std::vector<std::int16_t> tone;
    void SetUp() override {
        // Has to come first: it makes the audio folder the files are copied into. The backend
        // exists before the copies do, so clips must be looked up when they are played.
        Mixer::SetUp();
        for (const char* f : {"Tone.ogg", "Sides22k.ogg"})
            std::filesystem::copy_file(fixtures() / "audio" / f, content.path / "audio" / f);
        tone = decodedWhole(fixtures() / "audio/Tone.ogg");
    }
};

TEST_F(OggMixer, DecodedWhileItPlaysItSoundsAsDecodedWholeAndLoopsOrEnds) {
    ASSERT_EQ(tone.size(), 30000u) << "the encoder's length is kept to the frame";
    double worst = 0;
    for (std::size_t i = 0; i < tone.size(); ++i)
        worst = std::max(
            worst,
            std::abs(tone[i] - 8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100)));
    // Vorbis is lossy, so the samples only have to stay within a tenth of the amplitude of 8000.
    // The comparisons below use the decoded tone instead and can be exact.
    EXPECT_LT(worst, 800) << "the decoder gives the tone that was encoded";

    int ch = audio->createChannel();
    audio->play(ch, "audio/Tone", false);
    std::vector<int> heard;
    // Pieces of every size: one frame, less and more than the decoder's step.
    for (int n : {1, 100, 4095, 4097, 777, 21000, 1000}) {
        auto part = mixed(n);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    // The pieces add up to 31070, which is 1070 frames past the clip's end.
    ASSERT_EQ(heard.size(), 31070u);
    for (std::size_t i = 0; i < tone.size(); ++i) ASSERT_EQ(heard[i], tone[i]) << "frame " << i;
    EXPECT_EQ(heard[tone.size()], 0) << "a clip that does not loop ends";
    EXPECT_FALSE(audio->isPlaying(ch));

    // A looping voice and a one-shot that starts later share the clip's decoded frames.
    audio->play(ch, "audio/Tone", true);
    auto first = mixed(5000);
    audio->playOneShot(ch, "audio/Tone");
    auto both = mixed(26000);
    // The loop was 5000 frames in when the one-shot began, so it runs out of clip after 25000 more
    // and goes on from 0, while the one-shot is still in its first pass.
    for (std::size_t i = 0; i < 25000; ++i)
        ASSERT_EQ(both[i], tone[5000 + i] + tone[i]) << "frame " << i;
    for (std::size_t i = 25000; i < 26000; ++i)
        ASSERT_EQ(both[i], tone[i - 25000] + tone[i])
            << "the loop starts over without a gap, frame " << i;
    EXPECT_EQ(first[0], tone[0]);

    int other = audio->createChannel();
    audio->setPitch(other, 2);
    audio->play(other, "audio/Tone", false);
    // Ends the loop and the one-shot still sounding on that channel, leaving only the clip at
    // double pitch in the mix.
    audio->stop(ch);
    auto fast = mixed(3);
    EXPECT_EQ(fast, (std::vector<int>{tone[0], tone[2], tone[4]}));
}

TEST_F(OggMixer, OtherRatesAreConvertedWholeWithTheirSidesApart) {
    int rate = 0, channels = 0;
    auto sides = decodedWhole(fixtures() / "audio/Sides22k.ogg", &rate, &channels);
    ASSERT_EQ(rate, SdlAudioBackend::kRate / 2);
    ASSERT_EQ(channels, 2);
    int ch = audio->createChannel();
    audio->play(ch, "audio/Sides22k", false);
    // 5000 frames at half the rate become 10000. The checks stop at 9900, short of the end, and
    // frame 10050 lies beyond it.
    std::vector<std::int16_t> out(10100 * SdlAudioBackend::kChannels);
    audio->mix(out.data(), 10100);
    int loud = 0;
    for (std::size_t i = 0; i < 9900; ++i) {
        EXPECT_NEAR(out[2 * i], -out[2 * i + 1], 200) << "frame " << i;
        // Silence would pass the check above too, as 0 is the negative of 0, so the frames that
        // are really loud are counted.
        loud += std::abs(out[2 * i]) > 6000;
    }
    EXPECT_GT(loud, 1000) << "twice the frames at the mixer's rate, the level kept";
    EXPECT_EQ(out[2 * 10050], 0);
    EXPECT_FALSE(audio->isPlaying(ch));
}

TEST_F(OggMixer, BrokenOrCutShortOggPlaysWhatItHasAndSaysSo) {
    std::ofstream(content.path / "audio/Broken.ogg") << "OggS but not really";
    // Two thirds of a file: its last page, which gives the length, is missing.
    auto bytes = bytesOf(fixtures() / "audio/Noise.ogg");
    std::ofstream(content.path / "audio/Cut.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size() * 2 / 3));
    std::size_t from = processLog().lines().size();
    int ch = audio->createChannel();
    audio->play(ch, "audio/Broken", false);
    EXPECT_FALSE(audio->isPlaying(ch));
    std::string broken = "audio: cannot load " + (content.path / "audio/Broken.ogg").string() +
                         ": not an Ogg Vorbis file";
    auto lines = processLog().lines();
    EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                            [&](const std::string& l) { return l.starts_with(broken); }));
    EXPECT_FALSE(processLog().contains("audio: no sound file for audio/Broken", from))
        << "it was there";
    audio->play(ch, "audio/Cut", false);
    // The uncut file has 30000 frames, so a clip cut to two thirds must have run out within this
    // mix.
    auto heard = mixed(30000);
    int sounding = 0;
    for (int v : heard) sounding += v != 0;
    EXPECT_GT(sounding, 10000) << "what is there plays";
    EXPECT_FALSE(audio->isPlaying(ch)) << "and then it ends";
}

TEST(OggContent, TheMusicDecodesToWholeBarsSoItsLoopHasNoSeam) {
    // 8 bars of 4 beats at 90 beats a minute.
    auto theme = decodedWhole(std::filesystem::path(FERRY_CONTENT_DIR) / "audio/Theme.ogg");
    // A beat at 90 a minute lasts 60 / 90 of a second, or 29400 frames at 44100, and 32 of them
    // make 940800. The size counts samples, so the match also needs the file to be mono.
    // Multiplying before dividing keeps the result whole.
    EXPECT_EQ(theme.size(), 32u * 60 * SdlAudioBackend::kRate / 90);
}

}  // namespace
}  // namespace fl::test
