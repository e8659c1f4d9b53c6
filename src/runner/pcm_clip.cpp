/*
 * Brings sound data of differing layouts to the one form the mixer plays. The WAV parser walks the
 * file's chunks, takes the layout from one and the samples from another, and turns them into
 * floats. Those go on to the frame converter, which mixes the channels down, resamples, and rounds
 * to 16 bits last. Nothing is shared between calls. Unusable input gives no value from the parser
 * but an empty clip from the converter.
 */
#include "runner/pcm_clip.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velkor {

namespace {

// Full scale is lopsided: -1.0 becomes -32768 exactly, while 1.0 would become 32768 and is clamped
// to 32767.
qint16 toSample(float value)
{
    // The inverse of reading a 16-bit sample as sample / 32768, so 16-bit sources pass unchanged.
    return static_cast<qint16>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
}

// A little-endian integer sample of `bytes` bytes as a float in [-1, 1].
float readIntegerSample(const uchar *data, int bytes)
{
    switch (bytes) {
    case 1:
        return (static_cast<int>(data[0]) - 128) / 128.0f; // 8-bit WAV samples are unsigned
    case 2:
        return qFromLittleEndian<qint16>(data) / 32768.0f;
    case 3: {
        // The three bytes fill the top of a 32-bit word so that their sign bit becomes its sign
        // bit: FF FF FF gives 0xFFFFFF00, which is -256, or -1/8388608 after the division.
        const qint32 value = static_cast<qint32>((quint32(data[0]) << 8) | (quint32(data[1]) << 16)
                                                 | (quint32(data[2]) << 24));
        return static_cast<float>(value / 2147483648.0);
    }
    case 4:
        return static_cast<float>(qFromLittleEndian<qint32>(data) / 2147483648.0);
    }
    return 0.0f;
}

} // namespace

PcmClip clipFromFrames(const std::vector<float> &interleaved, int channels, int rate)
{
    PcmClip clip;
    if (channels <= 0 || rate <= 0)
        return clip;
    // The division drops an incomplete last frame: 7 stereo samples make 3 frames.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    std::vector<float> mono(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += interleaved[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        mono[frame] = sum / static_cast<float>(channels);
    }
    // Empty input must leave here, since `frames - 1` below would wrap around.
    if (rate == PcmClip::sampleRate || frames == 0) {
        clip.samples.reserve(frames);
        for (const float value : mono)
            clip.samples.push_back(toSample(value));
        return clip;
    }
    const double step = static_cast<double>(rate) / PcmClip::sampleRate;
    // Counts the output positions up to the last input frame: 4 frames at 22050 Hz give a step of
    // 0.5 and floor(3 / 0.5) + 1 = 7 samples, at 0 to 3.0.
    const auto outFrames = static_cast<size_t>(std::floor((static_cast<double>(frames) - 1.0) / step)) + 1;
    clip.samples.reserve(outFrames);
    for (size_t index = 0; index < outFrames; ++index) {
        const double position = static_cast<double>(index) * step;
        const auto left = static_cast<size_t>(position);
        const size_t right = std::min(left + 1, frames - 1);
        const auto fraction = static_cast<float>(position - static_cast<double>(left));
        clip.samples.push_back(toSample(mono[left] + (mono[right] - mono[left]) * fraction));
    }
    return clip;
}

std::optional<PcmClip> parseWavClip(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return std::nullopt;

    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    qsizetype offset = 12;
    while (offset + 8 <= size) {
        const uchar *chunk = data + offset;
        const quint32 length = qFromLittleEndian<quint32>(chunk + 4);
        const qsizetype body = offset + 8;
        // The declared length may run past the file's end, so reads are bounded by the bytes
        // present.
        const qsizetype available = std::min<qsizetype>(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = qFromLittleEndian<quint16>(chunk + 8);
            channels = qFromLittleEndian<quint16>(chunk + 10);
            rate = static_cast<int>(qFromLittleEndian<quint32>(chunk + 12));
            bits = qFromLittleEndian<quint16>(chunk + 22);
            // The sub-format starts 24 bytes into the body, hence the 26 needed. In a shorter
            // chunk the format stays 0xFFFE and the data is refused.
            if (format == 0xFFFE && available >= 26)
                format = qFromLittleEndian<quint16>(chunk + 32); // the sub-format's first two bytes
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool real = format == 3 && bits == 32;
            // The format chunk must precede the data. This check also keeps `sampleBytes` between
            // 1 and 4.
            if (!haveFormat || (!integer && !real) || channels <= 0 || rate <= 0)
                return std::nullopt;
            const int sampleBytes = bits / 8;
            const qsizetype count = available / sampleBytes;
            std::vector<float> samples(static_cast<size_t>(count));
            const uchar *at = data + body;
            for (qsizetype index = 0; index < count; ++index, at += sampleBytes) {
                if (real) {
                    const quint32 raw = qFromLittleEndian<quint32>(at);
                    float value;
                    std::memcpy(&value, &raw, sizeof value);
                    // NaN or infinity would have no meaningful rounding to an integer later, so it
                    // becomes silence.
                    samples[static_cast<size_t>(index)] = std::isfinite(value) ? value : 0.0f;
                } else {
                    samples[static_cast<size_t>(index)] = readIntegerSample(at, sampleBytes);
                }
            }
            return clipFromFrames(samples, channels, rate);
        }
        offset = body + static_cast<qsizetype>(length) + (length & 1u); // chunks are padded to even sizes
    }
    return std::nullopt;
}

} // namespace velkor
