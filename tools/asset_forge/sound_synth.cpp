/*
 * Synthesises effects as float samples and converts sounds to and from 16-bit PCM WAV. The effect
 * functions add into a mono buffer that grows as needed, so several can overlap in one track.
 * Their sums may pass full scale, so normalise belongs between mixing and encodeWav, which clips
 * anything outside -1 to 1. decodeWav goes the other way and yields nothing for data it cannot
 * use.
 */
#include "sound_synth.h"

#include "little_endian_bytes.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor::forge {

namespace {

using std::numbers::pi;

// Grows the buffer with silence up to the index, which is how an effect can start beyond the
// current end. The reference holds only until the next growth.
float &sampleAt(std::vector<float> &mono, size_t index)
{
    if (index >= mono.size())
        mono.resize(index + 1, 0.0f);
    return mono[index];
}

} // namespace

QByteArray encodeWav(const Sound &sound)
{
    const uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(44 + int(dataBytes));
    bytes.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus the data.
    appendLe32(bytes, 36 + dataBytes);
    bytes.append("WAVEfmt ");
    appendLe32(bytes, 16);
    appendLe16(bytes, 1);
    appendLe16(bytes, uint16_t(sound.channels));
    appendLe32(bytes, uint32_t(sound.rate));
    appendLe32(bytes, uint32_t(sound.rate * sound.channels * 2));
    appendLe16(bytes, uint16_t(sound.channels * 2));
    appendLe16(bytes, 16);
    bytes.append("data");
    appendLe32(bytes, dataBytes);
    for (float sample : sound.samples) {
        // Clamping first keeps the conversion inside int16_t. A peak of 0.89 becomes 29163.
        const auto value = int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        appendLe16(bytes, uint16_t(value));
    }
    return bytes;
}

// Walks the chunks until the first data chunk that follows a usable format, skipping others. Only
// 16-bit PCM is accepted. The result can hold no samples, so callers check for that.
std::optional<Sound> decodeWav(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    Sound sound;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        qsizetype size = qFromLittleEndian<uint32_t>(bytes.constData() + pos + 4);
        const qsizetype body = pos + 8;
        size = std::min(size, bytes.size() - body); // streamed files carry a placeholder length
        if (id == "fmt " && size >= 16) {
            const char *f = bytes.constData() + body;
            if (qFromLittleEndian<uint16_t>(f) != 1 || qFromLittleEndian<uint16_t>(f + 14) != 16)
                return std::nullopt;
            sound.channels = qFromLittleEndian<uint16_t>(f + 2);
            sound.rate = int(qFromLittleEndian<uint32_t>(f + 4));
            haveFormat = sound.channels > 0 && sound.rate > 0;
        } else if (id == "data" && haveFormat) {
            const char *d = bytes.constData() + body;
            // The bound i + 1 < size drops an odd trailing byte.
            for (qsizetype i = 0; i + 1 < size; i += 2)
                sound.samples.push_back(float(qFromLittleEndian<int16_t>(d + i)) / 32768.0f);
            return sound;
        }
        // Chunks are padded to an even length, so a 5-byte body is stepped over as 6.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

// Scales in both directions: a loudest sample of 0.5 with peak 0.89 gives a gain of 1.78. Silence
// is left alone, which avoids dividing by zero.
void normalise(Sound &sound, float peak)
{
    float loudest = 0;
    for (float s : sound.samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float &s : sound.samples)
            s *= peak / loudest;
}

void addGunshot(std::vector<float> &mono, double start, float gain, uint32_t seed)
{
    // A crack (bright noise, a few ms), a blast (darker noise, ~80 ms), a low thump (falling sine) and a
    // room tail (dark noise decaying over ~0.7 s).
    NoiseSource noise(seed);
    LowPass blastFilter{0.35f};
    LowPass tailFilter{0.06f};
    LowPass tailFilter2{0.12f};
    const size_t first = size_t(start * sampleRate);
    const size_t length = size_t(0.9 * sampleRate);
    double phase = 0;
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate;
        // One noise value feeds crack, blast and tail, so the three layers stay correlated.
        const float n = noise.next();
        const float crack = n * float(std::exp(-t / 0.0025));
        const float blast = blastFilter(n) * float(std::exp(-t / 0.045)) * 1.6f;
        const double frequency = 55.0 + 110.0 * std::exp(-t / 0.03);
        // The phase is summed step by step because the frequency falls from 165 Hz towards 55 Hz;
        // multiplying the current frequency by t would bend the pitch differently.
        phase += 2 * pi * frequency / sampleRate;
        const float thump = float(std::sin(phase) * std::exp(-t / 0.09)) * 0.9f;
        const float tail = tailFilter2(tailFilter(n)) * float(std::exp(-t / 0.22)) * 2.2f;
        // Ramps up over 0.4 ms, about 18 samples, so the sound does not begin with a jump.
        const float attack = float(std::min(1.0, t / 0.0004));
        sampleAt(mono, first + i) += gain * attack * (crack + blast + thump + tail);
    }
}

void addSteelRing(std::vector<float> &mono, double start, float gain, uint32_t seed)
{
    // A struck plate: a click of noise, then inharmonic partials that die away at their own rates.
    struct Partial {
        // The decay is the time in seconds in which a partial falls to about 37 %.
        double frequency, amplitude, decay;
    };
    const Partial partials[] = {{612, 0.55, 0.55}, {1187, 0.45, 0.42}, {1734, 0.32, 0.30},
                                {2390, 0.25, 0.22}, {3153, 0.18, 0.15}, {4417, 0.12, 0.09}};
    NoiseSource noise(seed);
    LowPass clickFilter{0.55f};
    const size_t first = size_t(start * sampleRate);
    const size_t length = size_t(1.3 * sampleRate);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate;
        double ring = 0;
        // The inner sine shifts the phase slightly at 5.5 Hz, so the partials waver instead of
        // standing still.
        for (const Partial &p : partials)
            ring += p.amplitude * std::sin(2 * pi * p.frequency * t * (1.0 + 0.0015 * std::sin(2 * pi * 5.5 * t)))
                    * std::exp(-t / p.decay);
        const float click = clickFilter(noise.next()) * float(std::exp(-t / 0.004)) * 1.2f;
        const float attack = float(std::min(1.0, t / 0.0008));
        sampleAt(mono, first + i) += gain * attack * (float(ring) + click);
    }
}

void addPaperThud(std::vector<float> &mono, double start, float gain, uint32_t seed)
{
    // A bullet through cardboard: a dry tear of noise and a short dull knock from the backing board.
    NoiseSource noise(seed);
    LowPass tearFilter{0.25f};
    LowPass bodyFilter{0.05f};
    const size_t first = size_t(start * sampleRate);
    // Equal to the length paperHitSound asks for; by then the knock is below 1 % of its start
    // level.
    const size_t length = size_t(0.28 * sampleRate);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / sampleRate;
        const float n = noise.next();
        const float tear = tearFilter(n) * float(std::exp(-t / 0.012)) * 1.4f;
        const float knock = float(std::sin(2 * pi * 140 * t) * std::exp(-t / 0.05)) * 0.7f;
        const float body = bodyFilter(n) * float(std::exp(-t / 0.06)) * 2.0f;
        const float attack = float(std::min(1.0, t / 0.0006));
        sampleAt(mono, first + i) += gain * attack * (tear + knock + body);
    }
}

} // namespace velkor::forge
