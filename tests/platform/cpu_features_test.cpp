#include "platform/cpu_features.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Caps nest: each lowers the path in force to its own or leaves a narrower one, a cap above what the machine runs
// changes nothing, and each gives back on its end the path it found.
TEST(CpuFeatures, scopedCapsLowerThePathAndGiveItBack)
{
    const CpuPath widest = cpuPath();
    EXPECT_EQ(widest, cpuPathAvailable());
    EXPECT_TRUE(cpuHasPath(CpuPath::scalar));
    {
        const ScopedCpuCap above(CpuPath::avx512);
        EXPECT_EQ(cpuPath(), widest);
        {
            const ScopedCpuCap scalar(CpuPath::scalar);
            EXPECT_EQ(cpuPath(), CpuPath::scalar);
            EXPECT_TRUE(cpuRuns(CpuPath::scalar));
            EXPECT_FALSE(cpuRuns(CpuPath::sse2));
            {
                const ScopedCpuCap wider(CpuPath::avx2);
                EXPECT_EQ(cpuPath(), CpuPath::scalar) << "a cap never widens the path";
            }
            EXPECT_EQ(cpuPath(), CpuPath::scalar);
        }
        EXPECT_EQ(cpuPath(), widest);
    }
    EXPECT_EQ(cpuPath(), widest);
    for (const CpuPath path : everyCpuPath)
        EXPECT_EQ(cpuHasPath(path), path <= widest) << cpuPathName(path);
}

} // namespace
} // namespace velkor
