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

} // namespace

FrameTicker::FrameTicker(QObject *parent, Clock clock, std::chrono::milliseconds interval)
    : QObject(parent), m_clock(clock ? std::move(clock) : steadyClock())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(interval);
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
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void FrameTicker::tick()
{
    const qint64 now = m_clock();
    const qint64 elapsed = std::max<qint64>(0, now - m_last);
    m_last = now;
    emit frame(static_cast<double>(elapsed) / 1e9);
}

} // namespace velkor
