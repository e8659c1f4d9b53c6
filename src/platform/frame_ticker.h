#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velkor {

// When the frame after one due at `due` (nanoseconds) is due, and how many milliseconds a timer started at `now`
// waits for it. Frames keep to a beat of `interval` from the first, so an interval of no whole number of
// milliseconds is kept on average (a sixtieth of a second as waits of 17, 16 and 17 ms). A frame that comes an
// interval or more late starts a new beat rather than a burst of frames to catch up, and a due time more than an
// interval and a millisecond away (a clock that went back) is brought to one interval.
struct FrameBeat {
    qint64 due = 0;
    int waitMs = 0;
};
FrameBeat nextFrameBeat(qint64 due, qint64 now, qint64 interval);

// Frame callbacks for animated screens: 60 times a second it reports the seconds since the previous frame, read
// from a monotonic clock. A paused ticker sends nothing, and the first frame after a resume counts from the resume,
// so a pause never shows up as one huge step.
class FrameTicker : public QObject {
    Q_OBJECT
public:
    // Monotonic time in nanoseconds from any fixed origin. Tests pass a clock they move by hand.
    using Clock = std::function<qint64()>;

    // One refresh of the screens and projectors the scenes are shown on: a frame painted between two refreshes is
    // never seen, so ticking faster only costs work.
    static constexpr std::chrono::nanoseconds screenFrame{16'666'667};

    explicit FrameTicker(QObject *parent = nullptr, Clock clock = {}, std::chrono::nanoseconds interval = screenFrame);

    // start/stop say whether the owner wants frames; pause/resume suspend them meanwhile (an inactive
    // window, a dialog over the scene). Frames flow while started and not paused.
    void start();
    void stop();
    void pause();
    void resume();

    bool isStarted() const { return m_started; }
    bool isPaused() const { return m_paused; }
    bool isTicking() const { return m_timer.isActive(); }

signals:
    // Seconds since the previous frame (or since the ticker started or resumed); never negative.
    void frame(double dt);

private:
    void update();
    void tick();
    void waitForFrameAfter(qint64 now);

    Clock m_clock;
    qint64 m_interval;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_due = 0; // when the frame the timer waits for is due, on m_clock
    bool m_started = false;
    bool m_paused = false;
};

} // namespace velkor
