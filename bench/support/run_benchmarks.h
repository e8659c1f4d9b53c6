#pragma once

// The body of a benchmark program's main() once its Qt application object exists (painters need fonts, views
// need widgets): runs the benchmarks the command line selects.

#include <benchmark/benchmark.h>

namespace velkor::bench {

inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Offscreen unless the caller chose a platform, so a benchmark runs without a display.
inline void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace velkor::bench
