/*
 * Both kinds of run go through run(), which stores a speed in value per second; advance() then
 * multiplies it by the elapsed seconds until the value reaches 1. The fields are written before a
 * signal goes out, so a slot reads the new value. Completion is announced from run() and advance()
 * only: setValue(1) emits changed() alone.
 */
#include "startup/intro_clock.h"

#include <algorithm>

namespace velkor {

namespace {

constexpr double durationSeconds = std::chrono::duration<double>(IntroClock::duration).count();
// A sum of many small steps may stop a hair short of the end; that close counts as the end.
constexpr double endTolerance = 1e-9;

} // namespace

IntroClock::IntroClock(QObject *parent) : QObject(parent) {}

double IntroClock::seconds() const
{
    return m_value * durationSeconds;
}

void IntroClock::setValue(double value)
{
    m_running = false;
    m_value = std::clamp(value, 0.0, 1.0);
    emit changed();
}

void IntroClock::forward()
{
    run(1 / durationSeconds);
}

void IntroClock::runToEnd(std::chrono::milliseconds time)
{
    const double seconds = std::chrono::duration<double>(time).count();
    // From value 0.5 with 400 ms given, the speed is 0.5 / 0.4 = 1.25 per second. A time of zero
    // or less gives speed 0, which run() takes as "finish now".
    run(seconds > 0 ? (1 - m_value) / seconds : 0);
}

void IntroClock::stop()
{
    if (!m_running)
        return;
    m_running = false;
    emit changed();
}

void IntroClock::run(double valuePerSecond)
{
    if (m_value >= 1 || valuePerSecond <= 0) {
        m_value = 1;
        m_running = false;
        emit changed();
        emit completed();
        return;
    }
    m_valuePerSecond = valuePerSecond;
    m_running = true;
    emit changed();
}

void IntroClock::advance(double seconds)
{
    if (!m_running || seconds <= 0)
        return;
    m_value = m_value + seconds * m_valuePerSecond;
    if (m_value >= 1 - endTolerance) {
        m_value = 1;
        m_running = false;
    }
    emit changed();
    if (!m_running)
        emit completed();
}

} // namespace velkor
