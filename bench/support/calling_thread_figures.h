#pragma once

// What the calling thread alone spent on a frame: the window thread in the program, whose time is what a frame
// waits for.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>

namespace velkor::bench {

// The calling thread's CPU time so far, in ms.
inline double threadCpuMs()
{
    timespec at{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

// How often the calling thread has given up its core to wait (for a helper, a lock, the raster engine's workers).
inline long waitsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// The calling thread's CPU time and waits summed over a bench's frames, reported per frame as `callerMs` and
// `waits`.
class CallingThreadTally {
public:
    template <typename Frame>
    void measure(Frame &&frame)
    {
        const double cpuBefore = threadCpuMs();
        const long waitsBefore = waitsOfThisThread();
        frame();
        m_waits += waitsOfThisThread() - waitsBefore;
        m_cpuMs += threadCpuMs() - cpuBefore;
    }

    void report(benchmark::State &state) const
    {
        const double frames = std::max<double>(1, double(state.iterations()));
        state.counters["callerMs"] = m_cpuMs / frames;
        state.counters["waits"] = double(m_waits) / frames;
    }

private:
    double m_cpuMs = 0;
    long m_waits = 0;
};

} // namespace velkor::bench
