#pragma once

// Lets an accepted laser shot press an on-screen control (a start or stop button) and keeps one flash from
// pressing twice: for 800 ms after a press, a shot inside the rectangle of the control last pressed is
// swallowed, even if another control has taken its place there meanwhile.

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace velkor {

class LaserControlGate {
public:
    // Whole milliseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t lockoutMs = 800;

    // Without a clock the gate starts its own stopwatch now.
    explicit LaserControlGate(Clock clock = {});

    // `point` is the hit normalised to `stage` (0..1 across its width and height). Answers true when the hit
    // belongs to `control` (or to the control just pressed) and must not count as a shot; runs `action` when the
    // control is `enabled` and not locked out. A stage or control that is not shown with a size, or a point that
    // is not finite, answers false and changes nothing.
    bool handle(const std::function<void()> &action, const QWidget *control, bool enabled, QPointF point,
                const QWidget *stage);

private:
    Clock m_clock;
    std::optional<std::int64_t> m_lastPressMs;
    std::optional<QRectF> m_lastPressedRect; // global coordinates
};

} // namespace velkor
