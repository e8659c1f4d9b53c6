/*
 * Turns arrival stamps into waiting times. Each path ends in shotWaitOf or returns zero itself, so
 * a result always lies between 0 and maxShotWait.
 */
#include "platform/shot_arrival.h"

#include <limits>

namespace velkor {

std::chrono::milliseconds shotWaitOf(qint64 stampMs, qint64 nowMs)
{
    const qint64 wait = nowMs - stampMs;
    if (wait < 0 || wait > maxShotWait.count())
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(wait);
}

qint64 monotonicNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::milliseconds inputEventWait(quint64 eventMs)
{
    return inputEventWait(eventMs, monotonicNowMs());
}

std::chrono::milliseconds inputEventWait(quint64 eventMs, qint64 monotonicNowMs)
{
    if (monotonicNowMs < 0)
        return std::chrono::milliseconds(0);
    const quint64 now = static_cast<quint64>(monotonicNowMs);
    // Stamp 4294967290 read at 4294967300 gives 4 - 4294967290 in 32-bit arithmetic, which is 10
    // ms. A stamp slightly ahead of the clock wraps to a huge wait instead, which shotWaitOf turns
    // into zero.
    if (eventMs <= std::numeric_limits<quint32>::max() && now > std::numeric_limits<quint32>::max()) {
        // A 32-bit stamp: compared as the clock's low 32 bits, across a wrap.
        const quint32 wait = static_cast<quint32>(now) - static_cast<quint32>(eventMs);
        return shotWaitOf(0, static_cast<qint64>(wait));
    }
    // Tested before subtracting, because the unsigned difference would wrap.
    if (eventMs > now)
        return std::chrono::milliseconds(0);
    return shotWaitOf(0, static_cast<qint64>(now - eventMs));
}

std::chrono::milliseconds monotonicStampWait(qint64 arrivalMs)
{
    return shotWaitOf(arrivalMs, monotonicNowMs());
}

} // namespace velkor
