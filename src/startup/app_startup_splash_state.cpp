/*
 * Drives the start-up film from preparation to its end. start or replay runs prepare, which hands
 * over to resume, and resume sets the clock going once the player has answered. From then on the
 * ticker's frames advance the clock, each clock change is passed on as `changed`, and the clock's
 * completion hides the film. The coroutines can wake after a pause, a skip, a replay or the
 * object's destruction, so after a wait they check a QPointer, the flags or a generation number
 * before they act.
 */
#include "startup/app_startup_splash_state.h"

#include "platform/async_flow.h"
#include "platform/job_pool.h"
#include "startup/cinematic_intro_frame.h"
#include "startup/intro_timing.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace velkor {

namespace {

// Decoding both plates takes a good part of a second: it runs on the job pool so the first frames keep coming.
QCoro::Task<IntroPlates> decodeBundledPlates()
{
    QFuture<IntroPlates> decoding = runOnJobPool([] {
        return IntroPlates{CinematicIntroFrame::bundledPlate(false), CinematicIntroFrame::bundledPlate(true)};
    });
    co_return co_await decoding;
}

// Both jobs of the preparation, each run to its end whatever it does.
QCoro::Task<> bothFinished(QCoro::Task<> first, QCoro::Task<> second)
{
    // The two tasks are already running when they get here, as a QCoro task starts when it is
    // called; awaiting them in turn does not run them in turn. A failed picture decode must not
    // cut short the wait for the sound, so exceptions end here and the film goes on with what it
    // has.
    try {
        co_await first;
    } catch (...) {
    }
    try {
        co_await second;
    } catch (...) {
    }
}

} // namespace

AppStartupSplashState::AppStartupSplashState(Seams seams, QObject *parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_clock(new IntroClock(this))
    , m_ticker(new FrameTicker(this, m_seams.frameClock))
    , m_audio(m_seams.makeAudio ? m_seams.makeAudio() : NativeIntroAudio())
{
    if (!m_seams.timers)
        m_seams.timers = OneShotTimers::system();
    if (!m_seams.loadPlates)
        m_seams.loadPlates = decodeBundledPlates;
    connect(m_ticker, &FrameTicker::frame, m_clock, &IntroClock::advance);
    // The ticker is brought into line at every clock change, so no caller that starts or stops the
    // clock has to think of it.
    connect(m_clock, &IntroClock::changed, this, [this] {
        updateTicker();
        emit changed();
    });
    connect(m_clock, &IntroClock::completed, this, &AppStartupSplashState::clockCompleted);
    if (m_seams.followApplicationState) {
        // Without a QGuiApplication the cast gives null and no state is followed.
        if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            connect(application, &QGuiApplication::applicationStateChanged, this,
                    &AppStartupSplashState::applicationStateChanged);
        }
    }
}

AppStartupSplashState::~AppStartupSplashState()
{
    ++m_resumeGeneration;
    ++m_prepareGeneration;
    stopSound();
}

bool AppStartupSplashState::reducedMotionRequested()
{
    // Only the exact text "0" switches it off: "1" asks for a still film, and so does "false".
    const QByteArray value = qgetenv(reducedMotionVariable);
    return !value.isEmpty() && value != "0";
}

void AppStartupSplashState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_reduceMotion = m_seams.reducedMotion.value_or(reducedMotionRequested());
    emit changed();
    runDetached(prepare(), QStringLiteral("start-up film preparation"));
}

QCoro::Task<> AppStartupSplashState::loadPlates()
{
    // A replay finds both pictures here and decodes nothing; if either is null, both are decoded
    // again.
    if (!m_plates.shooter.isNull() && !m_plates.steel.isNull())
        co_return;
    QPointer<AppStartupSplashState> self(this);
    QCoro::Task<IntroPlates> decoding = m_seams.loadPlates();
    IntroPlates plates = co_await decoding;
    if (!self)
        co_return;
    // Pictures that arrive after the preparation gave up on them are still shown from then on.
    m_plates = std::move(plates);
    emit changed();
}

QCoro::Task<> AppStartupSplashState::prepare()
{
    // Only read here: replay raises the number before it calls prepare, so an older preparation
    // that wakes later sees a different one and leaves.
    const quint64 generation = m_prepareGeneration;
    QPointer<AppStartupSplashState> self(this);
    QCoro::Task<> preparation = bothFinished(loadPlates(), m_audio.prepare());
    co_await finishedWithin(std::move(preparation), preparationLimit, m_seams.timers);
    // A skip during the preparation ends here too, so `m_ready` stays false and no sound is
    // started.
    if (!self || generation != m_prepareGeneration || !m_introVisible || m_skipping)
        co_return;
    m_ready = true;
    // The clock's value is a fraction of the film, hence the division. The clock starts at the
    // still picture's time, and resume then runs it without asking for sound.
    if (m_reduceMotion) {
        m_clock->setValue(CinematicIntroFrame::stillTime / CinematicIntroFrame::duration);
        stopSound();
    }
    emit changed();
    if (!m_backgrounded)
        co_await resume();
}

QCoro::Task<> AppStartupSplashState::resume()
{
    // Taking a new number makes every earlier resume that still waits stale.
    const quint64 generation = ++m_resumeGeneration;
    if (!m_reduceMotion && !m_skipping) {
        QPointer<AppStartupSplashState> self(this);
        // The film does not move before the player has answered (or its call limit has passed).
        QCoro::Task<> playing = m_audio.play(m_muted, introTime());
        co_await playing;
        if (!self)
            co_return;
    }
    // The flags alone are not enough. If the application is left and entered again during the
    // wait, `m_backgrounded` is false once more, but the first resume holds an old number; only
    // the newer one may start the clock.
    if (m_introVisible && !m_backgrounded && generation == m_resumeGeneration)
        m_clock->forward();
}

void AppStartupSplashState::skip()
{
    if (!m_introVisible || m_skipping)
        return;
    ++m_resumeGeneration;
    // These must be read before `m_skipping` is set: from then on homeOpacity computes from the
    // skip's start values, which would still be those of an earlier skip or zero.
    m_skipStartHome = homeOpacity();
    m_skipStartValue = m_clock->value();
    m_skipFrom = introTime();
    m_skipping = true;
    stopSound();
    emit changed();
    m_clock->runToEnd(skipTime);
}

void AppStartupSplashState::toggleMute()
{
    // The flag is also handed to play, so a mute chosen before the film is ready holds, and it
    // stays through a replay.
    m_muted = !m_muted;
    emit changed();
    runDetached(m_audio.setMuted(m_muted), QStringLiteral("start-up film mute"));
}

void AppStartupSplashState::replay()
{
    if (m_introVisible)
        return;
    // Must come before prepare, which takes the number as its own.
    ++m_prepareGeneration;
    m_audio = m_seams.makeAudio ? m_seams.makeAudio() : NativeIntroAudio();
    m_clock->setValue(0);
    m_ready = false;
    m_skipping = false;
    m_skipFrom.reset();
    m_introVisible = true;
    emit changed();
    emit introShown();
    runDetached(prepare(), QStringLiteral("start-up film preparation"));
}

void AppStartupSplashState::applicationStateChanged(Qt::ApplicationState state)
{
    // Only a change counts: the window's first activation at start-up, or inactive turning hidden, is no
    // return to the foreground or second pause, and must not restart the sound.
    const bool backgrounded = state != Qt::ApplicationActive;
    const bool changedSide = backgrounded != m_backgrounded;
    m_backgrounded = backgrounded;
    if (!m_introVisible || !changedSide)
        return;
    if (m_backgrounded) {
        // A resume still waiting for the player must not start the clock.
        ++m_resumeGeneration;
        m_clock->stop();
        runDetached(m_audio.pause(), QStringLiteral("start-up film pause"));
    } else if (m_ready && !m_skipping) {
        runDetached(resume(), QStringLiteral("start-up film resume"));
    } else if (m_skipping) {
        // A skip interrupted by the pause picks up its run to the end; its sound was already
        // stopped.
        m_clock->runToEnd(skipTime);
    }
    emit changed();
}

double AppStartupSplashState::homeOpacity() const
{
    if (!m_introVisible)
        return 1;
    if (m_skipping) {
        // The skip's progress is the share of the remaining clock already run. Skipped at 0.4 with
        // the home screen at 0, a clock at 0.7 gives 0.3 / 0.6 = 0.5, so the home screen is half
        // shown. A skip at the very end leaves no span and counts as finished, which avoids
        // dividing by zero.
        const double span = 1 - m_skipStartValue;
        const double progress = span > 0 ? std::clamp((m_clock->value() - m_skipStartValue) / span, 0.0, 1.0) : 1;
        return m_skipStartHome + (1 - m_skipStartHome) * progress;
    }
    return introEase(introTime(), 7.4, 8.4);
}

double AppStartupSplashState::introOpacity() const
{
    if (!m_introVisible)
        return 0;
    if (m_skipping) {
        // The film layer goes a little sooner than the home screen comes: in 250 of the skip's 280 ms.
        const double span = 1 - m_skipStartValue;
        const double progress = span > 0 ? std::clamp((m_clock->value() - m_skipStartValue) / span, 0.0, 1.0) : 1;
        // Halfway through the skip, 0.5 * 280 / 250 = 0.56 of the fade is done, which leaves 0.44
        // of the layer's opacity at the start of the skip.
        const double fade = std::min(1.0, progress * double(skipTime.count()) / double(skipFadeTime.count()));
        return (1 - m_skipStartHome) * (1 - fade);
    }
    return 1 - introEase(introTime(), 7.4, 8.4);
}

void AppStartupSplashState::clockCompleted()
{
    if (!m_introVisible)
        return;
    stopSound();
    // Cleared before the signals, so that listeners already read a hidden film and a fully shown
    // home screen.
    m_introVisible = false;
    emit changed();
    emit introHidden();
}

void AppStartupSplashState::stopSound()
{
    runDetached(m_audio.stop(), QStringLiteral("start-up film stop"));
}

void AppStartupSplashState::updateTicker()
{
    if (m_clock->isRunning())
        m_ticker->start();
    else
        m_ticker->stop();
}

} // namespace velkor
