// Synthesizes the game's sound effects and its background tune as 16-bit PCM mono
// WAV files at 44100 Hz. Standard library only; the output is the same on every run
// (fixed noise seed), so the committed files can be regenerated at will.
//
//   g++ -O2 -std=c++17 tools/synth/synth.cpp -o /tmp/synth && /tmp/synth content/audio

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift64*: tiny, fast and the same everywhere, unlike the standard distributions.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double white() {  // uniform in [-1, 1)
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const std::uint64_t v = state_ * 2685821657736338717ULL;
        return static_cast<double>(v >> 11) / 4503599627370496.0 - 1.0;
    }
    double uniform(double lo, double hi) { return lo + (white() + 1.0) * 0.5 * (hi - lo); }

private:
    std::uint64_t state_;
};

// Two-pole state-variable filter; cutoff may change per sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out step(double in, double cutoffHz, double q) {
        const double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kRate * 0.2) / kRate);
        const double damp = 1.0 / q;
        const double high = in - low_ - damp * band_;
        band_ += f * high;
        low_ += f * band_;
        return {low_, band_, high};
    }

private:
    double low_ = 0.0, band_ = 0.0;
};

class OnePole {
public:
    double lowpass(double in, double cutoffHz) {
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
        y_ += a * (in - y_);
        return y_;
    }
    double highpass(double in, double cutoffHz) { return in - lowpass(in, cutoffHz); }

private:
    double y_ = 0.0;
};

// Linear attack, then exponential decay with time constant tau.
double attackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Attack, hold at 1 until `length`, then release; shaped with a raised cosine so
// nothing starts or stops with a step.
double swell(double t, double attack, double length, double release) {
    if (t < 0.0 || t > length + release) return 0.0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    if (t < length) return 1.0;
    return 0.5 + 0.5 * std::cos(kPi * (t - length) / release);
}

void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    const int in = std::min<int>(samples(inSeconds), static_cast<int>(b.size()));
    const int out = std::min<int>(samples(outSeconds), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * i / in);
    for (int i = 0; i < out; ++i) b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / out);
}

void removeDc(Buffer& b) {
    OnePole hp;
    for (double& s : b) s = hp.highpass(s, 20.0);
}

double peakOf(const Buffer& b) {
    double p = 0.0;
    for (double s : b) p = std::max(p, std::abs(s));
    return p;
}

void normalise(Buffer& b, double peakDbfs) {
    const double p = peakOf(b);
    if (p <= 0.0) return;
    const double g = std::pow(10.0, peakDbfs / 20.0) / p;
    for (double& s : b) s *= g;
}

bool writeWav(const std::string& path, const Buffer& b) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (double s : b) {
        const double c = std::clamp(s, -1.0, 1.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
    }
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- effects

// A soft wooden knock: a few damped resonances of a small plank, a pitch that drops
// a little like a plop, and a muffled click on the attack.
Buffer tap() {
    Buffer b(samples(0.12));
    Noise noise(101);
    Svf click;
    const double modes[][3] = {{520.0, 1.0, 0.024}, {1190.0, 0.45, 0.013}, {2050.0, 0.2, 0.007}};
    double phase[3] = {0, 0, 0};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0.0;
        for (int m = 0; m < 3; ++m) {
            const double drop = 1.0 + 0.35 * std::exp(-t / 0.012);  // starts a little high
            phase[m] += 2.0 * kPi * modes[m][0] * drop / kRate;
            s += modes[m][1] * std::sin(phase[m]) * attackDecay(t, 0.0015, modes[m][2]);
        }
        s += 0.35 * click.step(noise.white(), 2600.0, 1.2).band * attackDecay(t, 0.0005, 0.003);
        b[i] = s;
    }
    fadeEdges(b, 0.0005, 0.03);
    removeDc(b);
    normalise(b, -3.0);
    return b;
}

// Two oar strokes: each a swelling rush of filtered water noise whose colour rises as
// the blade pulls through, with bubbly droplets after it, over a faint river bed.
Buffer water() {
    const double length = 1.6;
    Buffer b(samples(length));
    Noise noise(202);
    Svf bed, stroke;
    OnePole bedLp;
    struct Drop {
        double start, f0, f1, dur, gain;
    };
    std::vector<Drop> drops;
    const double strokes[] = {0.06, 0.82};
    for (double s0 : strokes) {
        for (int k = 0; k < 14; ++k) {
            const double start = s0 + 0.18 + noise.uniform(0.0, 0.45);
            const double f0 = noise.uniform(500.0, 1100.0);
            drops.push_back({start, f0, f0 * noise.uniform(1.6, 2.4), noise.uniform(0.018, 0.045),
                             noise.uniform(0.08, 0.22)});
        }
    }
    std::vector<double> dropPhase(drops.size(), 0.0);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = noise.white();
        double s = 0.12 * bedLp.lowpass(bed.step(w, 700.0, 0.8).low, 1500.0);
        double env = 0.0, colour = 0.0;
        for (double s0 : strokes) {
            const double u = t - s0;
            if (u < 0.0 || u > 0.75) continue;
            const double e = swell(u, 0.16, 0.2, 0.38);
            if (e > env) {
                env = e;
                colour = u;
            }
        }
        const double cutoff = 450.0 + 1400.0 * std::min(1.0, colour / 0.35);
        s += 0.9 * env * stroke.step(w, cutoff, 1.6).band;
        for (std::size_t d = 0; d < drops.size(); ++d) {
            const Drop& dr = drops[d];
            const double u = t - dr.start;
            if (u < 0.0 || u > dr.dur * 4.0) continue;
            const double f = dr.f0 + (dr.f1 - dr.f0) * std::min(1.0, u / dr.dur);
            dropPhase[d] += 2.0 * kPi * f / kRate;
            s += dr.gain * std::sin(dropPhase[d]) * attackDecay(u, 0.002, dr.dur * 0.7);
        }
        b[i] = s;
    }
    fadeEdges(b, 0.01, 0.25);
    removeDc(b);
    normalise(b, -3.0);
    return b;
}

// Bell-like pluck: a few harmonics, the upper ones dying first.
double pluck(double t, double hz, double tau) {
    if (t < 0.0) return 0.0;
    const double a = std::min(1.0, t / 0.004);
    return a * (std::sin(2 * kPi * hz * t) * std::exp(-t / tau) +
                0.35 * std::sin(2 * kPi * 2 * hz * t) * std::exp(-t / (tau * 0.45)) +
                0.12 * std::sin(2 * kPi * 3 * hz * t) * std::exp(-t / (tau * 0.25)) +
                0.05 * std::sin(2 * kPi * 4.2 * hz * t) * std::exp(-t / (tau * 0.12)));
}

// A bright rising arpeggio, a ringing major chord and a sprinkle of high notes.
Buffer win() {
    Buffer b(samples(1.5));
    struct Note {
        double start, midi, gain, tau;
    };
    const std::vector<Note> notes = {
        {0.00, 72, 0.8, 0.25}, {0.09, 76, 0.8, 0.25}, {0.18, 79, 0.8, 0.25}, {0.27, 84, 0.9, 0.3},
        // the held chord
        {0.40, 72, 0.55, 0.55}, {0.40, 76, 0.5, 0.55}, {0.40, 79, 0.5, 0.55}, {0.40, 84, 0.7, 0.6},
        {0.40, 60, 0.45, 0.5},
        // sparkle
        {0.52, 91, 0.22, 0.12}, {0.60, 96, 0.2, 0.12}, {0.68, 91, 0.16, 0.12}, {0.76, 100, 0.16, 0.12},
    };
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0.0;
        for (const Note& n : notes) {
            const double u = t - n.start;
            if (u < 0.0) continue;
            s += n.gain * pluck(u, midiHz(n.midi), n.tau);
        }
        b[i] = s;
    }
    fadeEdges(b, 0.001, 0.3);
    removeDc(b);
    normalise(b, -3.0);
    return b;
}

// A soft, muted brass-like "wah-wah-wah-waah" going down by semitones; each note
// opens and closes its brightness, the last one wobbles and fades.
Buffer failed() {
    const double length = 1.2;
    Buffer b(samples(length));
    struct Note {
        double start, dur, midi;
    };
    // Each note releases while the next one swells in, so the steps glide into each other.
    const Note notes[] = {{0.00, 0.22, 67}, {0.25, 0.22, 66}, {0.50, 0.22, 65}, {0.75, 0.18, 64}};
    const int count = 4;
    double phase[count] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0.0;
        for (int k = 0; k < count; ++k) {
            const Note& n = notes[k];
            const bool last = k == count - 1;
            const double release = last ? 0.27 : 0.06;
            const double u = t - n.start;
            if (u < 0.0 || u > n.dur + release) continue;
            const double wobble = last ? 0.012 * std::sin(2 * kPi * 6.0 * u) * std::min(1.0, u / 0.1) : 0.0;
            const double hz = midiHz(n.midi) * (1.0 - 0.012 * u / (n.dur + release) + wobble);
            phase[k] += 2 * kPi * hz / kRate;
            // brightness: dull -> bright -> dull over each note (the "wah")
            const double open = std::sin(kPi * std::min(1.0, u / (n.dur + release)));
            const double roll = 2.6 - 1.3 * open;
            double tone = 0.0;
            for (int h = 1; h <= 8; ++h) tone += std::sin(h * phase[k]) * std::pow(static_cast<double>(h), -roll);
            s += tone * swell(u, 0.03, n.dur, release);
        }
        b[i] = s;
    }
    fadeEdges(b, 0.002, 0.05);
    removeDc(b);
    normalise(b, -3.0);
    return b;
}

// A short crisp click: a snap of high noise and a tiny high blip.
Buffer click() {
    Buffer b(samples(0.06));
    Noise noise(303);
    Svf hp;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0.6 * hp.step(noise.white(), 4500.0, 0.9).high * attackDecay(t, 0.0003, 0.0025);
        s += 0.8 * std::sin(2 * kPi * 1850.0 * t) * attackDecay(t, 0.0008, 0.009);
        s += 0.3 * std::sin(2 * kPi * 3300.0 * t) * attackDecay(t, 0.0008, 0.005);
        b[i] = s;
    }
    fadeEdges(b, 0.0003, 0.015);
    removeDc(b);
    normalise(b, -3.0);
    return b;
}

// ---------------------------------------------------------------- theme

// Eight bars at 90 beats a minute (21.3 s): a bell melody over a soft pad and a round
// bass. Everything is written into a circular buffer, so the tails of the last bar
// continue at the start and the loop has no seam.
Buffer theme() {
    const double beat = 60.0 / 90.0;
    const int bars = 8;
    const int n = samples(bars * 4 * beat);
    Buffer b(n, 0.0);
    auto add = [&](double startBeat, double seconds, auto&& voice) {
        const int s0 = samples(startBeat * beat);
        const int len = samples(seconds);
        for (int k = 0; k < len; ++k) b[(s0 + k) % n] += voice(static_cast<double>(k) / kRate);
    };

    // chords per bar: C, Am, F, G, C, Am, Dm, G
    const int chords[bars][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67},
                                 {60, 64, 67}, {57, 60, 64}, {57, 62, 65}, {59, 62, 67}};
    const int roots[bars] = {48, 45, 41, 43, 48, 45, 38, 43};

    // pad: two slightly detuned soft triangles per chord note
    for (int bar = 0; bar < bars; ++bar) {
        const double hold = 4 * beat;
        for (int v = 0; v < 3; ++v) {
            const double hz = midiHz(chords[bar][v]);
            for (double detune : {-0.0025, 0.0025}) {
                const double f = hz * (1.0 + detune);
                add(bar * 4.0, hold + 0.7, [=](double t) {
                    double tri = 0.0;
                    for (int h = 1; h <= 7; h += 2)
                        tri += ((h / 2) % 2 ? -1.0 : 1.0) * std::sin(2 * kPi * h * f * t) / (h * h);
                    return 0.045 * tri * swell(t, 0.45, hold - 0.1, 0.8);
                });
            }
        }
    }

    // bass: root on beat 1, fifth on beat 3, a passing root on beat 4 and a half
    for (int bar = 0; bar < bars; ++bar) {
        const struct {
            double at, len;
            int interval;
        } hits[] = {{0.0, 1.8, 0}, {2.0, 1.3, 7}, {3.5, 0.45, 12}};
        for (const auto& h : hits) {
            const double f = midiHz(roots[bar] + h.interval);
            const double len = h.len * beat;
            add(bar * 4.0 + h.at, len + 0.15, [=](double t) {
                const double env = std::min(1.0, t / 0.012) * (0.55 + 0.45 * std::exp(-t / 0.25)) *
                                   swell(t, 0.0, len, 0.15);
                return 0.32 * env * (std::sin(2 * kPi * f * t) + 0.22 * std::sin(4 * kPi * f * t));
            });
        }
    }

    // melody: {start beat, length in beats, MIDI note}
    const double melody[][3] = {
        {0, 1, 67},    {1, 1, 72},    {2, 1.5, 76},  {3.5, 0.5, 74},                  // C
        {4, 1, 72},    {5, 1, 69},    {6, 2, 76},                                     // Am
        {8, 1, 77},    {9, 0.5, 76},  {9.5, 0.5, 74}, {10, 1, 72},  {11, 1, 69},      // F
        {12, 1, 71},   {13, 1, 74},   {14, 2, 79},                                    // G
        {16, 1, 76},   {17, 1, 79},   {18, 1.5, 84}, {19.5, 0.5, 83},                 // C
        {20, 1, 81},   {21, 0.5, 79}, {21.5, 0.5, 76}, {22, 2, 72},                   // Am
        {24, 1, 74},   {25, 1, 77},   {26, 1, 81},   {27, 1, 77},                     // Dm
        {28, 1.5, 79}, {29.5, 0.5, 77}, {30, 1, 74}, {31, 1, 71},                     // G
    };
    for (const auto& m : melody) {
        const double f = midiHz(m[2]);
        const double len = m[1] * beat;
        add(m[0], len + 0.9, [=](double t) {
            return 0.26 * pluck(t, f, 0.42) * swell(t, 0.0, len + 0.3, 0.6);
        });
        // a quiet echo an eighth later keeps the line soft and airy
        add(m[0] + 0.5, len + 0.9, [=](double t) {
            return 0.07 * pluck(t, f, 0.42) * swell(t, 0.0, len + 0.3, 0.6);
        });
    }

    // The circular sum has no DC step at the seam; a plain high-pass would start from
    // zero and break the loop, so the mean is removed instead.
    double mean = 0.0;
    for (double s : b) mean += s;
    mean /= n;
    for (double& s : b) s -= mean;
    normalise(b, -9.0);
    return b;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        Buffer (*make)();
    } sounds[] = {
        {"Tap_Sound", tap},   {"Water_Sound", water}, {"Win_Sound", win},
        {"Failed_State", failed}, {"buttonclick", click}, {"Theme", theme},
    };
    for (const auto& s : sounds) {
        const Buffer b = s.make();
        const std::string path = dir + "/" + s.name + ".wav";
        if (!writeWav(path, b)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-14s %6.3f s  peak %5.1f dBFS\n", s.name, static_cast<double>(b.size()) / kRate,
                    20.0 * std::log10(peakOf(b)));
    }
    return 0;
}
