#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace velkor::forge {

// The rate of every sound the forge makes.
inline constexpr int sampleRate = 44100;

// Floating-point samples, one channel or interleaved channels, nominally -1..1.
struct Sound {
    int rate = sampleRate;
    int channels = 1;
    std::vector<float> samples;

    double seconds() const { return double(samples.size()) / channels / rate; }
};

// 16-bit PCM WAV bytes of `sound` (samples clipped to -1..1).
QByteArray encodeWav(const Sound &sound);

// Reads 16-bit PCM WAV bytes; none for anything else.
std::optional<Sound> decodeWav(const QByteArray &bytes);

// Scales `sound` so that its loudest sample reaches `peak`.
void normalise(Sound &sound, float peak);

// Deterministic white noise source.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : m_state(seed ? seed : 1) {}
    float next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return float(m_state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t m_state;
};

// One-pole filters for shaping noise.
struct LowPass {
    float coefficient;
    float state = 0;
    float operator()(float x) { return state += coefficient * (x - state); }
};

// The building blocks of the shot and impact sounds, added into `mono` (44.1 kHz) from `start` seconds.
void addGunshot(std::vector<float> &mono, double start, float gain, uint32_t seed);
void addSteelRing(std::vector<float> &mono, double start, float gain, uint32_t seed);
void addPaperThud(std::vector<float> &mono, double start, float gain, uint32_t seed);

} // namespace velkor::forge
