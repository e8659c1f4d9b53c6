/*
 * Takes one timer start from audio preparation through an optional spoken command and a delay to
 * the beep, then reports that the timer runs. start() awaits the first steps and arms a one-shot
 * timer, whose callback launches signal() for the rest. Each start works under its own run number,
 * and cancelling replaces that number, so a step that resumes late finds itself outdated and ends
 * without touching the phase. Phase changes go through set(), which tells listeners until the
 * controller is disposed.
 */
#include "training/timer_start_controller.h"

#include "platform/async_flow.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>
#include <coroutine>
#include <exception>

namespace velkor {

namespace {

// Shared by all controllers in the process, so two of them never use the same number towards the
// audio.
quint64 lastRunNumber = 0;

quint64 nextRunNumber()
{
    return ++lastRunNumber;
}

} // namespace

QString timerStartPhaseName(TimerStartPhase phase)
{
    switch (phase) {
    case TimerStartPhase::idle:
        return QStringLiteral("idle");
    case TimerStartPhase::voice:
        return QStringLiteral("voice");
    case TimerStartPhase::waiting:
        return QStringLiteral("waiting");
    case TimerStartPhase::signaling:
        return QStringLiteral("signaling");
    case TimerStartPhase::running:
        return QStringLiteral("running");
    case TimerStartPhase::error:
        return QStringLiteral("error");
    }
    return {};
}

// Idle, running and error give an empty string.
QString timerStartPhaseText(TimerStartPhase phase)
{
    switch (phase) {
    case TimerStartPhase::voice:
        return QStringLiteral("STRZELEC GOTÓW?");
    case TimerStartPhase::waiting:
        return QStringLiteral("OCZEKIWANIE NA SYGNAŁ");
    case TimerStartPhase::signaling:
        return QStringLiteral("START");
    default:
        return QString();
    }
}

TimerStartController::TimerStartController(NativeTimerAudio audio, std::shared_ptr<OneShotTimers> timers,
                                           QObject *parent)
    : QObject(parent)
    , m_audio(std::move(audio))
    , m_timers(timers ? std::move(timers) : OneShotTimers::system())
    , m_random(std::random_device{}())
    , m_run(nextRunNumber())
{
}

TimerStartController::~TimerStartController()
{
    // Unlike dispose(), this emits no change; after dispose() or when idle there is no audio run
    // left to cancel.
    if (!m_disposed && m_phase != TimerStartPhase::idle)
        m_audio.cancel(abandonRun());
    else
        stopDelayTimer();
    m_disposed = true;
}

// The newest number given to any controller, not necessarily this one's run.
quint64 TimerStartController::startGeneration()
{
    return lastRunNumber;
}

// Makes the run outdated for its pending steps and returns the old number, which the caller needs
// to cancel the audio of that run.
quint64 TimerStartController::abandonRun()
{
    const quint64 old = m_run;
    m_run = nextRunNumber();
    stopDelayTimer();
    return old;
}

void TimerStartController::stopDelayTimer()
{
    if (m_delayTimer)
        m_timers->cancel(*std::exchange(m_delayTimer, std::nullopt));
}

void TimerStartController::cancel()
{
    const quint64 old = abandonRun();
    m_message.clear();
    m_audio.cancel(old);
    set(TimerStartPhase::idle);
}

void TimerStartController::dispose()
{
    if (m_disposed)
        return;
    // Must come before the flag is set, so that listeners still hear of the return to idle.
    cancel();
    m_disposed = true;
    disconnect(this, &TimerStartController::changed, nullptr, nullptr);
}

void TimerStartController::set(TimerStartPhase phase)
{
    m_phase = phase;
    if (!m_disposed)
        emit changed();
}

// The run number stays the same here; only the next cancel or start replaces it.
void TimerStartController::fail()
{
    m_message = failureText();
    m_audio.cancel(m_run);
    set(TimerStartPhase::error);
}

QCoro::Task<> TimerStartController::start(TrainingTimerSettings settings, std::function<void()> onRunning)
{
    if (m_disposed)
        co_return;
    cancel();
    // Read after cancel(), which has just issued it: if run 4 was active and no other controller
    // took a number, this start is run 5.
    const quint64 run = m_run;
    m_message.clear();
    set(settings.voice ? TimerStartPhase::voice : TimerStartPhase::waiting);

    // Copies, so that the steps below never reach through a controller that is gone.
    const QPointer<TimerStartController> self(this);
    const NativeTimerAudio audio = m_audio;
    const auto timers = m_timers;
    const auto current = [&self, run] { return self && self->isCurrent(run); };

    QCoro::Task<bool> prepared = finishedWithin(audio.prepare(run, settings), prepareLimit, timers);
    if (!co_await prepared) {
        // An outdated run stays silent, since the phase now belongs to whatever replaced it.
        if (current())
            fail();
        co_return;
    }
    if (!current())
        co_return;

    if (settings.voice) {
        // The player answers once the command has been spoken, so the delay counts from its end.
        QCoro::Task<bool> spoken = finishedWithin(audio.speakReady(run, settings.voiceVolume), speakLimit, timers);
        if (!co_await spoken) {
            if (current())
                fail();
            co_return;
        }
        if (!current())
            co_return;
    }

    set(TimerStartPhase::waiting);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double delay = settings.chooseDelay([this, &unit] { return unit(m_random); });
    // Values set in code are not clamped, so a delay can be anything here.
    if (!std::isfinite(delay) || std::abs(delay) > 1e9) {
        fail();
        co_return;
    }
    // A delay of 2.5 s becomes 2,500,000 microseconds; the bound above keeps the product at 1e15
    // or less, well within 64 bits.
    const auto microseconds = std::chrono::microseconds(std::llround(delay * 1'000'000.0));
    m_delayTimer = timers->schedule(microseconds, [self, run, onRunning = std::move(onRunning)] {
        if (!self)
            return;
        // The timer has fired, so its handle is dropped; for an outdated run the handle may belong
        // to a newer start and must stay.
        if (self->m_delayTimer && self->isCurrent(run))
            self->m_delayTimer.reset();
        runDetached(self->signal(run, onRunning), QStringLiteral("start signal"));
    });
}

QCoro::Task<> TimerStartController::signal(quint64 run, std::function<void()> onRunning)
{
    if (!isCurrent(run))
        co_return;
    set(TimerStartPhase::signaling);

    const QPointer<TimerStartController> self(this);
    const auto current = [&self, run] { return self && self->isCurrent(run); };

    QCoro::Task<bool> beeped = finishedWithin(m_audio.beep(run), beepLimit, m_timers);
    const bool answered = co_await beeped;
    // Tested before the answer, so that a beep cut short by a cancel is not shown as an error.
    if (!current())
        co_return;
    if (!answered) {
        fail();
        co_return;
    }
    set(TimerStartPhase::running);
    try {
        if (onRunning)
            onRunning();
    } catch (...) {
        // The callback may have cancelled this run or deleted the controller before throwing.
        if (current())
            fail();
    }
}

} // namespace velkor
