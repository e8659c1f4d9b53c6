/*
 * Computes the beep sample by sample as a sine scaled by volume and by an envelope that rises from
 * zero and falls back to it.
 */
#include "runner/start_beep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

PcmClip synthesizeStartBeep(double frequency, double seconds, double volume)
{
    PcmClip clip;
    const auto count = static_cast<size_t>(std::max(0.0, std::round(seconds * PcmClip::sampleRate)));
    // The clamp keeps samples within 16 bits: volume 0.7 gives a peak of about 22937.
    const double amplitude = std::clamp(volume, 0.0, 1.0) * 32767.0;
    // In a tone shorter than 10 ms, each fade takes half of it.
    const double fade = std::min(0.005 * PcmClip::sampleRate, count / 2.0);
    const double step = 2.0 * std::numbers::pi * frequency / PcmClip::sampleRate;
    clip.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const double index = static_cast<double>(i);
        const double edge = std::min(index, static_cast<double>(count - 1) - index);
        const double envelope = fade > 0.0 ? std::min(1.0, edge / fade) : 1.0;
        clip.samples[i] = static_cast<qint16>(std::lround(amplitude * envelope * std::sin(step * index)));
    }
    return clip;
}

} // namespace velkor
