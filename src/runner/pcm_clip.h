#pragma once

// Sounds as the native players mix them: mono 16-bit samples at one fixed rate, decoded once and played
// many times without further work.

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <optional>
#include <vector>

namespace velkor {

struct PcmClip {
    static constexpr int sampleRate = 44100;

    std::vector<qint16> samples;

    std::chrono::microseconds duration() const
    {
        return std::chrono::microseconds(static_cast<qint64>(samples.size()) * 1'000'000 / sampleRate);
    }
    bool isEmpty() const { return samples.empty(); }
};

// Interleaved samples of any channel count and rate, as floats in [-1, 1], turned into a clip: channels are
// averaged and the rate is converted by linear interpolation.
PcmClip clipFromFrames(const std::vector<float> &interleaved, int channels, int rate);

// A RIFF WAVE file with integer PCM (8, 16, 24 or 32 bits) or 32-bit float samples; nothing for anything
// else or a damaged file.
std::optional<PcmClip> parseWavClip(const QByteArray &bytes);

} // namespace velkor
