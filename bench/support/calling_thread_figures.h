#pragma once

// What the calling thread alone spent on a frame: the window thread in the program, whose time is what a frame
// waits for.

#include <sys/resource.h>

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

} // namespace velkor::bench
