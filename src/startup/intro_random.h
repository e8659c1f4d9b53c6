#pragma once

// The intro's painters scatter sparks and dust from fixed seeds, restarted on every frame, so each spark and mote
// keeps its path from frame to frame. std::mt19937's numbers are fixed by the standard; the conversion to [0, 1) is
// ours, unlike std::uniform_real_distribution's, so the picture is the same with every standard library.

#include <random>

namespace velkor {

class IntroRandom {
public:
    explicit IntroRandom(unsigned seed)
        : m_engine(seed)
    {
    }

    // Uniform in [0, 1).
    double next() { return double(m_engine()) / 4294967296.0; }

private:
    std::mt19937 m_engine;
};

} // namespace velkor
