#pragma once

// Tests run once for each path of the pixel loops: each run caps the loops at its path (ScopedCpuCap), and a path
// this machine does not run is reported as skipped under its name, never passed unseen.
//
//     class LaidRowsPaths : public test::CpuPathTest {};
//     TEST_P(LaidRowsPaths, layTheBytesThePainterDraws) { ... compare with the plain drawing ... }
//     VELKOR_EVERY_CPU_PATH(LaidRowsPaths);

#include "platform/cpu_features.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace velkor::test {

class CpuPathTest : public testing::TestWithParam<CpuPath> {
protected:
    void SetUp() override
    {
        if (!cpuHasPath(GetParam()))
            GTEST_SKIP() << cpuPathName(GetParam()) << " skipped: this machine runs no wider than "
                         << cpuPathName(cpuPathAvailable()) << " (its processor, or VELKOR_CPU_CAP)";
        m_cap.emplace(GetParam());
    }
    void TearDown() override { m_cap.reset(); }

    CpuPath path() const { return GetParam(); }

private:
    std::optional<ScopedCpuCap> m_cap;
};

// "scalar", "SSE2", "AVX2", "AVX512": the name each run of a CpuPathTest carries.
std::string cpuPathTestName(const testing::TestParamInfo<CpuPath> &info);

// What `work` gives with the loops capped at `path`, the cap in force before restored after: the plain reference
// (CpuPath::scalar) of a test that runs on a wider path.
template <typename Work>
auto onCpuPath(CpuPath path, Work &&work)
{
    const ScopedCpuCap cap(path);
    return std::forward<Work>(work)();
}

} // namespace velkor::test

#define VELKOR_EVERY_CPU_PATH(suite)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(EveryCpuPath, suite, testing::ValuesIn(velkor::everyCpuPath),                            \
                             velkor::test::cpuPathTestName)
