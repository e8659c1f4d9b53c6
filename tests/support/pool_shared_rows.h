#pragma once

// Threads of the pool that share one frame's rows must each write only rows of their own, and read only what no
// other thread is writing. A race shows as bytes that differ from round to round: a layer painted many times with its
// rows shared must give, every time, the bytes of the same layer painted with the pool's sharing switched off.
//
//     expectSharedRowsArePlain([&] { return paintedFrame(); });

#include "platform/pool_jobs.h"
#include "support/differing_pixels.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace velkor::test {

// Rounds painted with the rows shared: enough for helpers that start early, late or not at all to meet every part
// of a frame, few enough for a debug build to paint a layer's rounds in about a second.
inline constexpr int sharedRowRounds = 12;

// The pool's sharing switched off for as long as the object lives.
class PoolJobsUnshared {
public:
    PoolJobsUnshared() { setPoolJobsShared(false); }
    ~PoolJobsUnshared() { setPoolJobsShared(true); }
    PoolJobsUnshared(const PoolJobsUnshared &) = delete;
    PoolJobsUnshared &operator=(const PoolJobsUnshared &) = delete;
};

// Skips the test where the machine has too few threads for any layer to be shared.
#define VELKOR_SKIP_WITHOUT_SHARED_ROWS()                                                                             \
    if (::velkor::poolThreadsFor(1920 * 1080) < 2)                                                                    \
        GTEST_SKIP() << "a machine of " << QThread::idealThreadCount() << " threads paints every layer on one thread"

// `paint()` paints the same frame anew on every call and returns it. Fails at the first round whose bytes are not
// those painted with the pool's sharing off; `rounds` shared paints.
inline void expectSharedRowsArePlain(const std::function<QImage()> &paint, int rounds = sharedRowRounds)
{
    QImage plain;
    {
        const PoolJobsUnshared unshared;
        plain = paint();
    }
    ASSERT_FALSE(plain.isNull());
    for (int round = 0; round < rounds; ++round) {
        const QImage shared = paint();
        ASSERT_EQ(shared.size(), plain.size());
        ASSERT_EQ(shared.format(), plain.format());
        if (shared != plain) {
            ADD_FAILURE() << "round " << round << ": " << differingPixels(shared, plain)
                          << " pixels differ from the frame painted on one thread";
            return;
        }
    }
}

} // namespace velkor::test
