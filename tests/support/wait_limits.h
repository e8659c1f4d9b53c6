#pragma once

// How long tests wait for a condition before they give up. Every such limit is an upper bound: the wait ends as
// soon as the condition holds, so a passing test takes no longer for a larger limit. A build that runs many times
// slower than the ordinary one (the sanitizers, above all on a busy machine with few cores) stretches every limit
// by one whole factor, given in VELKOR_TEST_WAIT_FACTOR (scripts/sanitize sets it; unset means 1). Child processes
// of a test inherit it with the rest of the environment.

#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velkor::test {

inline constexpr const char *waitFactorVariable = "VELKOR_TEST_WAIT_FACTOR";

// The factor, read once: a whole number from 1 to 100; anything else counts as 1.
inline int waitFactor()
{
    static const int factor = [] {
        bool ok = false;
        const int given = qEnvironmentVariableIntValue(waitFactorVariable, &ok);
        return ok && given > 1 ? std::min(given, 100) : 1;
    }();
    return factor;
}

// A limit of this build: `limit` as written in the test, stretched by the factor.
inline int waitLimit(int limitMs)
{
    return limitMs * waitFactor();
}

inline std::chrono::milliseconds waitLimit(std::chrono::milliseconds limit)
{
    return limit * waitFactor();
}

// QTest::qWaitFor with its limit stretched: lets events run until `condition` holds (true) or the limit passes
// (false).
template <typename Condition>
bool waitFor(Condition condition, int limitMs = 5000)
{
    return QTest::qWaitFor(std::move(condition), waitLimit(limitMs));
}

} // namespace velkor::test
