#pragma once

// What the start-up splash does, without its widgets: the film's clock, the preparation of its pictures and
// sound, playing and pausing with the application, skipping, muting and replaying. The splash view shows what
// this says and forwards the user's keys and buttons to it.
//
// The film waits for its preparation (both plate pictures decoded and the sound handed to the player) at most
// 3 seconds, then asks the player to play from the clock's time and runs the clock once the player has answered
// (or its call limit passed). Every wait is numbered: a replay makes the waiting preparation stale, and a pause,
// skip or newer resume makes a waiting resume stale, so a late answer never starts the clock.

#include "platform/frame_ticker.h"
#include "startup/intro_clock.h"
#include "startup/native_intro_audio.h"
#include "training/one_shot_timers.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

// The film's two plate pictures; a null picture is drawn as a dark box.
struct IntroPlates {
    QImage shooter;
    QImage steel;
};

// What the splash runs on; every part left empty takes the program's own.
struct AppStartupSplashSeams {
    // A new sound client for each showing; none: the client on "velkor/intro".
    std::function<NativeIntroAudio()> makeAudio;
    // Decodes the plates; none: the bundled pictures, decoded on a worker thread.
    std::function<QCoro::Task<IntroPlates>()> loadPlates;
    // Measure the preparation limit; none: the event loop's timers.
    std::shared_ptr<OneShotTimers> timers;
    // The frame ticker's clock; none: the monotonic clock.
    FrameTicker::Clock frameClock;
    // None: read from the environment switch when the splash starts.
    std::optional<bool> reducedMotion;
    // Follow the application's active state (tests call applicationStateChanged themselves).
    bool followApplicationState = true;
};

class AppStartupSplashState : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds preparationLimit{3000};
    static constexpr std::chrono::milliseconds skipTime{280};
    static constexpr std::chrono::milliseconds skipFadeTime{250};
    // The environment switch that asks for a still film: any value but "" and "0".
    static constexpr auto reducedMotionVariable = "VELKOR_REDUCED_MOTION";

    using Seams = AppStartupSplashSeams;

    explicit AppStartupSplashState(Seams seams = {}, QObject *parent = nullptr);
    // Makes every waiting preparation and resume stale and stops the sound.
    ~AppStartupSplashState() override;

    // The first showing: reads the reduced-motion switch and starts preparing. Only the first call counts.
    void start();
    // The skip button, Escape or Space: the film freezes and fades out, running its clock to the end in 280 ms.
    void skip();
    void toggleMute();
    // Shows the film again from its start once it has ended; does nothing while it shows.
    void replay();
    // Anything but active pauses the film and its sound; active again continues them.
    void applicationStateChanged(Qt::ApplicationState state);

    bool isStarted() const { return m_started; }
    bool introVisible() const { return m_introVisible; }
    bool isReady() const { return m_ready; }
    bool isMuted() const { return m_muted; }
    bool isBackgrounded() const { return m_backgrounded; }
    bool isSkipping() const { return m_skipping; }
    bool reducedMotion() const { return m_reduceMotion; }
    std::optional<double> skipFrom() const { return m_skipFrom; }
    const IntroPlates &plates() const { return m_plates; }

    // The clock's time in seconds, and the time the film frame shows (frozen at the skip).
    double introTime() const { return m_clock->seconds(); }
    double frameTime() const { return m_skipFrom.value_or(introTime()); }
    // The home screen's opacity under the film, and the film layer's own.
    double homeOpacity() const;
    double introOpacity() const;

    IntroClock &clock() const { return *m_clock; }
    static bool reducedMotionRequested();

signals:
    // Any change of what the splash shows: the clock moved, a flag changed, the plates arrived.
    void changed();
    // The film was shown again by a replay; the view gives it the keyboard after the next frame.
    void introShown();
    // The film has ended; the view hands the keyboard back to the home screen.
    void introHidden();

private:
    QCoro::Task<> prepare();
    QCoro::Task<> resume();
    QCoro::Task<> loadPlates();
    void clockCompleted();
    void stopSound();
    void updateTicker();

    Seams m_seams;
    IntroClock *m_clock;
    FrameTicker *m_ticker;
    NativeIntroAudio m_audio;
    IntroPlates m_plates;
    bool m_introVisible = true;
    bool m_started = false;
    bool m_ready = false;
    bool m_muted = false;
    bool m_backgrounded = false;
    bool m_skipping = false;
    bool m_reduceMotion = false;
    quint64 m_resumeGeneration = 0;
    quint64 m_prepareGeneration = 0;
    std::optional<double> m_skipFrom;
    // Where the skip began: the clock's value and the home screen's opacity then.
    double m_skipStartValue = 0;
    double m_skipStartHome = 0;
};

} // namespace velkor
