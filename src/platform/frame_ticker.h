#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velkor {

// Frame callbacks for animated screens: about 60 times a second it reports the seconds since the previous
// frame, read from a monotonic clock. A paused ticker sends nothing, and the first frame after a resume
// counts from the resume, so a pause never shows up as one huge step.
class FrameTicker : public QObject {
    Q_OBJECT
public:
    // Monotonic time in nanoseconds from any fixed origin. Tests pass a clock they move by hand.
    using Clock = std::function<qint64()>;

    explicit FrameTicker(QObject *parent = nullptr, Clock clock = {},
                         std::chrono::milliseconds interval = std::chrono::milliseconds(16));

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

    Clock m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    bool m_started = false;
    bool m_paused = false;
};

} // namespace velkor
