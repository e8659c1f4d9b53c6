#pragma once

// The start-up film's clock: a value from 0 to 1 over 8.4 seconds (t = value × 8.4). It moves only while running
// and only when told how much time has passed, so the splash feeds it from its frame ticker and tests move it by
// hand. It runs either at the film's own pace to its end, or to its end within a given time (a skip).

#include <QObject>

#include <chrono>

namespace velkor {

class IntroClock : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duration{8400};

    explicit IntroClock(QObject *parent = nullptr);

    double value() const { return m_value; }
    // The film time in seconds.
    double seconds() const;
    bool isRunning() const { return m_running; }

    // Moves the clock to `value` (clamped to 0..1) and stops it.
    void setValue(double value);
    // Runs from where it is to the end at the film's pace; at the end already: completes at once.
    void forward();
    // Runs from where it is to the end within `time`.
    void runToEnd(std::chrono::milliseconds time);
    // Stops where it is.
    void stop();

    // Moves a running clock on by `seconds` of real time; does nothing while stopped.
    void advance(double seconds);

signals:
    void changed();
    // The clock reached the end while running.
    void completed();

private:
    void run(double valuePerSecond);

    double m_value = 0;
    double m_valuePerSecond = 0;
    bool m_running = false;
};

} // namespace velkor
