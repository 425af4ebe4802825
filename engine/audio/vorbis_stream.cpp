/*
 * Wraps stb_vorbis so that a compressed file held in memory can be turned into 16-bit samples in
 * steps. Opening from a path reads the whole file and hands its bytes to the other open(), which
 * fills in rate, channels and length. Each decode() then continues where the last one stopped;
 * there is no way back to the start.
 */
#include "engine/audio/vorbis_stream.hpp"

#include <fstream>
#include <iterator>

// The decoder's single file, implementation included, from its Debian package (libstb-dev);
// it is not our code, so its warnings are off for this file (CMakeLists.txt).
#include "stb_vorbis.h"

namespace fl {

struct VorbisStream::Decoder {
    stb_vorbis* v;
};

std::unique_ptr<VorbisStream> VorbisStream::open(std::vector<unsigned char> bytes,
                                                 std::string& error) {
    std::unique_ptr<VorbisStream> s(new VorbisStream);
    // The decoder reads from this buffer without copying it, so the stream must own the bytes
    // before opening and leave them unchanged while the decoder lives.
    s->bytes_ = std::move(bytes);
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(s->bytes_.data(), static_cast<int>(s->bytes_.size()),
                                           &code, nullptr);
    if (!v) {
        error = "not an Ogg Vorbis file (decoder error " + std::to_string(code) + ")";
        return nullptr;
    }
    // Handed over before the checks below, so that an early return frees the decoder through the
    // destructor.
    s->decoder_ = new Decoder{v};
    stb_vorbis_info info = stb_vorbis_get_info(v);
    s->rate_ = static_cast<int>(info.sample_rate);
    s->channels_ = info.channels;
    s->frames_ = stb_vorbis_stream_length_in_samples(v);
    if (s->channels_ < 1 || s->rate_ < 1) {
        error = "an Ogg Vorbis file without sound";
        return nullptr;
    }
    return s;
}

std::unique_ptr<VorbisStream> VorbisStream::open(const std::filesystem::path& file,
                                                 std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
        error = "cannot read the file";
        return nullptr;
    }
    return open(std::move(bytes), error);
}

// The body runs before the members are destroyed, so the decoder is closed while its bytes still
// exist.
VorbisStream::~VorbisStream() {
    if (decoder_) stb_vorbis_close(decoder_->v);
    delete decoder_;
}

std::size_t VorbisStream::decode(std::vector<std::int16_t>& out, std::size_t frames) {
    const auto ch = static_cast<std::size_t>(channels_);
    std::size_t at = out.size(), got = 0;
    out.resize(at + frames * ch);
    while (got < frames) {
        // Room is given in shorts, but the result counts frames: for 4096 stereo frames it offers
        // 8192 shorts, and if 4000 frames arrive, the next write starts 8000 shorts further on.
        int n = stb_vorbis_get_samples_short_interleaved(decoder_->v, channels_,
                                                         out.data() + at + got * ch,
                                                         static_cast<int>((frames - got) * ch));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the unfilled tail, so the size of `out` grows only by what was decoded.
    out.resize(at + got * ch);
    return got;
}

}  // namespace fl
