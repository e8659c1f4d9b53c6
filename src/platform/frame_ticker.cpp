#include "platform/frame_ticker.h"

#include <QElapsedTimer>

#include <memory>

namespace velkor {

namespace {

FrameTicker::Clock steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->nsecsElapsed(); };
}

constexpr qint64 nanosecondsPerMillisecond = 1'000'000;

} // namespace

FrameBeat nextFrameBeat(qint64 due, qint64 now, qint64 interval)
{
    qint64 next = due + interval;
    // A timer rounded down may come up to half a millisecond early; a due time further off than that is a clock
    // that went back.
    if (next <= now || next - now > interval + nanosecondsPerMillisecond)
        next = now + interval;
    // Timers wait whole milliseconds: the nearest, and the beat carries the rest over to the next frame.
    const qint64 wait = (next - now + nanosecondsPerMillisecond / 2) / nanosecondsPerMillisecond;
    return {next, static_cast<int>(wait)};
}

FrameTicker::FrameTicker(QObject *parent, Clock clock, std::chrono::nanoseconds interval)
    : QObject(parent), m_clock(clock ? std::move(clock) : steadyClock()), m_interval(interval.count())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::tick);
}

void FrameTicker::start()
{
    m_started = true;
    update();
}

void FrameTicker::stop()
{
    m_started = false;
    update();
}

void FrameTicker::pause()
{
    m_paused = true;
    update();
}

void FrameTicker::resume()
{
    m_paused = false;
    update();
}

void FrameTicker::update()
{
    const bool wanted = m_started && !m_paused;
    if (wanted == m_timer.isActive())
        return;
    if (wanted) {
        m_last = m_clock();
        m_due = m_last;
        waitForFrameAfter(m_last);
    } else {
        m_timer.stop();
    }
}

void FrameTicker::waitForFrameAfter(qint64 now)
{
    const FrameBeat beat = nextFrameBeat(m_due, now, m_interval);
    m_due = beat.due;
    m_timer.start(beat.waitMs);
}

void FrameTicker::tick()
{
    const qint64 now = m_clock();
    const qint64 elapsed = std::max<qint64>(0, now - m_last);
    m_last = now;
    // Before the frame goes out, so that a receiver that stops or pauses the ticker stops this wait too.
    waitForFrameAfter(now);
    emit frame(static_cast<double>(elapsed) / 1e9);
}

} // namespace velkor
