/*
 * Decides whether a laser hit belongs to an on-screen control and runs that control's action.
 * handle() turns the normalised hit into global coordinates, compares it with the rectangle
 * remembered from the last press, then with the control itself, and remembers time and rectangle
 * when it presses.
 */
#include "calibration/laser_control_gate.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cmath>
#include <memory>

namespace velkor {

namespace {

bool laidOut(const QWidget *view)
{
    return view && view->isVisible() && view->width() > 0 && view->height() > 0;
}

// Left and top edges inside, right and bottom edges outside.
bool containsHalfOpen(const QRectF &rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top()
        && point.y() < rect.top() + rect.height();
}

} // namespace

LaserControlGate::LaserControlGate(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        auto stopwatch = std::make_shared<QElapsedTimer>();
        stopwatch->start();
        // The lambda holds the stopwatch by shared pointer, so copies of the clock keep counting
        // from the same start.
        m_clock = [stopwatch] { return static_cast<std::int64_t>(stopwatch->elapsed()); };
    }
}

bool LaserControlGate::handle(const std::function<void()> &action, const QWidget *control, bool enabled,
                              QPointF point, const QWidget *stage)
{
    if (!laidOut(stage) || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;
    const QPointF global = stage->mapToGlobal(QPointF(point.x() * stage->width(), point.y() * stage->height()));

    const std::int64_t now = m_clock();
    // After a press at 1000 ms, hits up to 1799 are locked out and one at 1800 can press again.
    const bool locked = m_lastPressMs && now - *m_lastPressMs < lockoutMs;
    // Checked before the control's own layout, so the hit is swallowed even if the pressed button
    // has since been hidden.
    if (locked && m_lastPressedRect && containsHalfOpen(*m_lastPressedRect, global))
        return true;

    if (!laidOut(control))
        return false;
    const QRectF controlRect(control->mapToGlobal(QPointF(0, 0)), QSizeF(control->size()));
    if (!containsHalfOpen(QRectF(QPointF(0, 0), QSizeF(control->size())), control->mapFromGlobal(global)))
        return false;

    if (enabled && !locked) {
        // Recorded before the action runs, because the action may move or hide the control or lead
        // back into handle().
        m_lastPressMs = now;
        m_lastPressedRect = controlRect;
        if (action)
            action();
    }
    // A hit on the control is never a shot, pressed or not.
    return true;
}

} // namespace velkor
