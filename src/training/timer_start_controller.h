#pragma once

// Drives the start of a timed run: optionally the spoken ready command, then the delay, then the beep, and
// only then the run. One controller per screen; listeners read phase() and message() on changed().
//
// Every sequence carries a run number taken from one process-wide counter, so no two sequences anywhere
// share one. Each asynchronous step remembers the number it was started with and, once it resumes, goes on
// only while that number is still the controller's current one: a cancel or a newer start silently ends
// every pending step of the old sequence.

#include "training/native_timer_audio.h"
#include "training/one_shot_timers.h"
#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace velkor {

enum class TimerStartPhase { idle, voice, waiting, signaling, running, error };

// "idle", "voice", … for logs and diagnostics.
QString timerStartPhaseName(TimerStartPhase phase);
// What the shooter reads while the start sequence runs ("STRZELEC GOTÓW?", …); empty in every other phase.
QString timerStartPhaseText(TimerStartPhase phase);

class TimerStartController : public QObject {
    Q_OBJECT

public:
    // How long each request may take before the sequence fails.
    static constexpr std::chrono::seconds prepareLimit{5};
    static constexpr std::chrono::seconds speakLimit{15};
    static constexpr std::chrono::seconds beepLimit{3};

    static QString failureText()
    {
        return QStringLiteral("Nie udało się odtworzyć sygnału. Sprawdź odsłuch w ustawieniach i ponów start.");
    }

    explicit TimerStartController(NativeTimerAudio audio = NativeTimerAudio(),
                                  std::shared_ptr<OneShotTimers> timers = OneShotTimers::system(),
                                  QObject *parent = nullptr);
    // Abandons a pending sequence (the player is told to cancel) without notifying anyone.
    ~TimerStartController() override;

    TimerStartPhase phase() const { return m_phase; }
    // The text of the last failed sequence; empty when there is none.
    const QString &message() const { return m_message; }
    quint64 run() const { return m_run; }
    bool isDisposed() const { return m_disposed; }

    // The last run number handed out in this process.
    static quint64 startGeneration();

    // Starts a new sequence (cancelling the current one) and calls `onRunning` once the beep was answered.
    // Completes once the delay is scheduled or the sequence has stopped; never throws.
    QCoro::Task<> start(TrainingTimerSettings settings, std::function<void()> onRunning);
    void cancel();
    // Cancels (listeners still hear idle), then detaches: nothing of any earlier sequence notifies again.
    void dispose();

signals:
    // Emitted on every phase store, also when the phase stays the same.
    void changed();

private:
    QCoro::Task<> signal(quint64 run, std::function<void()> onRunning);
    bool isCurrent(quint64 run) const { return !m_disposed && m_run == run; }
    void set(TimerStartPhase phase);
    void fail();
    void stopDelayTimer();
    quint64 abandonRun();

    NativeTimerAudio m_audio;
    std::shared_ptr<OneShotTimers> m_timers;
    std::mt19937_64 m_random;
    TimerStartPhase m_phase = TimerStartPhase::idle;
    QString m_message;
    quint64 m_run;
    std::optional<OneShotTimers::Id> m_delayTimer;
    bool m_disposed = false;
};

} // namespace velkor
