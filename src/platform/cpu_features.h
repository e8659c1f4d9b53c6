#pragma once

// Which of the instruction sets the pixel loops are built for the processor runs, with a cap below it: every file
// with SIMD loops asks here which of them to take, so that a test (ScopedCpuCap) or a whole test run
// (VELKOR_CPU_CAP=scalar|sse2|avx2|avx512) runs the narrower loops on a machine that has the wider ones. Every path
// gives the same bytes; only the speed differs.
//
//     if (cpuRuns(CpuPath::avx2))
//         x = layBlocksOfEight(source, target, count);

#include <atomic>

namespace velkor {

// Narrowest first; a processor that runs one path runs those before it. SSE2 is part of every x86-64 processor,
// AVX-512 here means its foundation and its byte and word instructions (F and BW), and the wider paths count only
// where the system keeps their registers.
enum class CpuPath { scalar, sse2, avx2, avx512 };

// Every path, narrowest first: the table the tests run over.
inline constexpr CpuPath everyCpuPath[] = {CpuPath::scalar, CpuPath::sse2, CpuPath::avx2, CpuPath::avx512};

// "scalar", "SSE2", "AVX2", "AVX-512".
const char *cpuPathName(CpuPath path);

// The widest path this build and processor run, lowered to VELKOR_CPU_CAP where the environment names one. Taken once.
CpuPath cpuPathAvailable();
inline bool cpuHasPath(CpuPath path)
{
    return path <= cpuPathAvailable();
}

namespace cpu_features_detail {
// The widest path the loops take now, as an int; -1 until it is first read.
extern std::atomic<int> pathInForce;
int firstPathInForce();
} // namespace cpu_features_detail

// The widest path the loops take now: cpuPathAvailable() under the narrowest ScopedCpuCap alive. One relaxed load, so
// a loop may ask for each row; the per-pixel loops do not ask.
inline CpuPath cpuPath()
{
    const int path = cpu_features_detail::pathInForce.load(std::memory_order_relaxed);
    return CpuPath(path >= 0 ? path : cpu_features_detail::firstPathInForce());
}

inline bool cpuRuns(CpuPath path)
{
    return path <= cpuPath();
}

// Caps the path the loops take at `cap` (or leaves a narrower one in force) while it lives; caps nest. Set on the
// test's thread while no picture is being painted: the pool threads read the path when they are handed a job.
class ScopedCpuCap {
public:
    explicit ScopedCpuCap(CpuPath cap);
    ~ScopedCpuCap();
    ScopedCpuCap(const ScopedCpuCap &) = delete;
    ScopedCpuCap &operator=(const ScopedCpuCap &) = delete;

private:
    CpuPath m_before;
};

} // namespace velkor
