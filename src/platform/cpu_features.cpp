#include "platform/cpu_features.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace velkor {

namespace {

// The widest path of the processor. The wider loops are built with target attributes, which only GCC and Clang
// on x86-64 give; the SSE2 loops wherever the build targets SSE2.
CpuPath processorPath()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return CpuPath::avx512;
    if (__builtin_cpu_supports("avx2"))
        return CpuPath::avx2;
#endif
#if defined(__SSE2__)
    return CpuPath::sse2;
#else
    return CpuPath::scalar;
#endif
}

// The path VELKOR_CPU_CAP names; nothing where it is unset or names none.
std::optional<CpuPath> environmentCap()
{
    const QByteArray value = qgetenv("VELKOR_CPU_CAP").trimmed().toLower();
    if (value.isEmpty())
        return std::nullopt;
    for (const CpuPath path : everyCpuPath) {
        if (value == QByteArray(cpuPathName(path)).toLower().replace("-", ""))
            return path;
    }
    qWarning("VELKOR_CPU_CAP=%s names no path (scalar, sse2, avx2, avx512): the loops are not capped",
             value.constData());
    return std::nullopt;
}

} // namespace

namespace cpu_features_detail {

std::atomic<int> pathInForce{-1};

int firstPathInForce()
{
    const int path = int(cpuPathAvailable());
    int unread = -1;
    // A cap set meanwhile stays.
    pathInForce.compare_exchange_strong(unread, path, std::memory_order_relaxed);
    return pathInForce.load(std::memory_order_relaxed);
}

} // namespace cpu_features_detail

const char *cpuPathName(CpuPath path)
{
    switch (path) {
    case CpuPath::scalar:
        return "scalar";
    case CpuPath::sse2:
        return "SSE2";
    case CpuPath::avx2:
        return "AVX2";
    case CpuPath::avx512:
        return "AVX-512";
    }
    return "?";
}

CpuPath cpuPathAvailable()
{
    static const CpuPath available = [] {
        const CpuPath processor = processorPath();
        const std::optional<CpuPath> cap = environmentCap();
        return cap ? std::min(processor, *cap) : processor;
    }();
    return available;
}

ScopedCpuCap::ScopedCpuCap(CpuPath cap) : m_before(cpuPath())
{
    cpu_features_detail::pathInForce.store(int(std::min(m_before, cap)), std::memory_order_relaxed);
}

ScopedCpuCap::~ScopedCpuCap()
{
    cpu_features_detail::pathInForce.store(int(m_before), std::memory_order_relaxed);
}

} // namespace velkor
