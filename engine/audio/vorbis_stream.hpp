#pragma once
// An Ogg Vorbis file decoded a piece at a time, so a long clip (the music) costs only its
// compressed bytes until it is heard. The decoder is stb_vorbis, compiled with the game.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fl {

class VorbisStream {
public:
    // Opens the file's bytes (kept by the stream); null with `error` set when they are not
    // Ogg Vorbis.
    static std::unique_ptr<VorbisStream> open(std::vector<unsigned char> bytes, std::string& error);
    // The same, with the bytes read from `file`.
    static std::unique_ptr<VorbisStream> open(const std::filesystem::path& file,
                                              std::string& error);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // Frames in the whole file, as its last page says; 0 where that page is missing (a file
    // cut short), which only decoding to the end can tell.
    std::size_t frames() const { return frames_; }
    // Appends up to `frames` more frames of interleaved 16-bit samples to `out`; returns how
    // many it appended (0 at the end, or where the data breaks off).
    std::size_t decode(std::vector<std::int16_t>& out, std::size_t frames);

private:
    struct Decoder;
    VorbisStream() = default;
    std::vector<unsigned char> bytes_;
    Decoder* decoder_ = nullptr;
    int rate_ = 0, channels_ = 0;
    std::size_t frames_ = 0;
};

}  // namespace fl
