/*
 * Drives a run behind its screen: it loads the settings, creates the model, times the stages,
 * plays the signals and saves the sessions. start() waits for the start controller's signal, whose
 * callback sets the stage clock's zero and begins the stage; from then on the frame ticker feeds
 * elapsed time to the model through advance(), which saves and beeps when the stage ends. next()
 * moves on from review, and stop() or the destructor interrupts. Coroutines and delayed callbacks
 * can outlive the state they started from, so they check the host, m_closed or the model again
 * before acting. The changed signal tells the views to read the state anew.
 */
#include "qualification/qualification_run_host.h"

#include "calibration/laser_tuning_activation.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "qualification/qit99_geometry.h"
#include "scene_framework/arena_history.h"
#include "training/target_zoom_store.h"
#include "training/timer_start_controller.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace velkor {

namespace {

// The counter is shared by all hosts in the process, so two screens open at once never register
// views under the same key. It has no lock, so hosts must be created on one thread.
QString newViewKey(const char *role)
{
    static quint64 last = 0;
    return QStringLiteral("qualification-%1-%2").arg(QString::fromLatin1(role)).arg(++last);
}

// A steady clock does not jump when the system time is set, which would otherwise lengthen or
// shorten a stage.
qint64 steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Slow at both ends, fast in the middle: 0.25 gives 0.0625, and both formulas meet at 0.5, so the
// motion has no jump there.
double easeInOutCubic(double t)
{
    return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2;
}

QRectF lerp(const QRectF &from, const QRectF &to, double t)
{
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(mix(from.left(), to.left()), mix(from.top(), to.top()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}

} // namespace

// Names both the session history and the target zoom setting, so another value would detach a user
// from both.
const QString QualificationRunHost::storageKey = QStringLiteral("fbi_2019_sessions");
const QString QualificationRunHost::laserSceneKey = QStringLiteral("qualification:fbi_2019_sessions");

QString QualificationRunHost::settingsReadFailedText()
{
    return QStringLiteral("Nie udało się odczytać ustawień. Zapisz je ponownie przed startem.");
}

QString QualificationRunHost::calibrationSaveFailedText()
{
    return QStringLiteral("Nie udało się zapisać kalibracji. Spróbuj ponownie.");
}

QString QualificationRunHost::resizedText()
{
    return QStringLiteral("Zmieniono rozmiar obrazu. Przebieg przerwany — sprawdź kalibrację.");
}

QualificationRunHost::QualificationRunHost(QualificationScreenArguments arguments, QWidget *screen,
                                           QualificationScreenSeams seams)
    : m_screen(screen),
      m_laserReady(arguments.laserReady),
      m_seams(std::move(seams)),
      m_audio(arguments.audio ? *arguments.audio : NativeTimerAudio()),
      m_settingsStore(arguments.timerStore ? *arguments.timerStore : TimerSettingsStore::local()),
      m_controlGate(m_seams.controlClock),
      m_sceneKey(newViewKey("scene")),
      m_startKey(newViewKey("start")),
      m_nextKey(newViewKey("next"))
{
    if (!m_seams.frameClock)
        m_seams.frameClock = steadyNanos;
    // now() counts from this origin, so it has to be set before anything asks for the time.
    m_clockOrigin = m_seams.frameClock();

    // The previous key must be read before ours replaces it; the destructor puts it back.
    m_previousLaserSceneKey = LaserTuningActivation::activeSceneKey();
    LaserTuningActivation::activate(laserSceneKey);

    m_history = ArenaHistory::local(storageKey);
    m_startController = std::make_unique<TimerStartController>(
        m_audio, m_seams.timers ? m_seams.timers : OneShotTimers::system());
    connect(m_startController.get(), &TimerStartController::changed, this, &QualificationRunHost::changed);
    connect(m_history.get(), &ArenaHistory::changed, this, &QualificationRunHost::changed);
    m_zoomStore = std::make_shared<TargetZoomStore>(TargetZoomStore::forTimer(m_settingsStore, storageKey));

    m_ticker = std::make_unique<FrameTicker>(nullptr, m_seams.frameClock, m_seams.frameInterval);
    connect(m_ticker.get(), &FrameTicker::frame, this, &QualificationRunHost::onFrame);
    // Frames may arrive before the model exists; advance() returns early until load() has created
    // it.
    m_ticker->start();

    // Comes last because a QCoro task runs at once up to its first suspension and already uses the
    // stores set up above.
    load();
}

QualificationRunHost::~QualificationRunHost()
{
    closeLaserTuning();
    // Set before the final advance() below, which then neither beeps through the disposed start
    // controller nor queues a report.
    m_closed = true;
    LaserTuningActivation::activate(m_previousLaserSceneKey);
    m_shotRegistration.release();
    m_ticker->disconnect(this);
    m_ticker->stop();
    m_ticker.reset();
    m_startController->disconnect(this);
    m_startController->dispose();
    // A run left in progress is stored as interrupted, with the stage clock of this moment.
    if (m_model && locked()) {
        // Brings the stage up to the present before interrupting it. This still works without the
        // ticker because now() reads the clock directly, and it must precede the disposal of the
        // history that receives the save.
        advance();
        m_model->interrupt();
        save();
    }
    m_history->disconnect(this);
    m_history->dispose();

    if (ViewKeyRegistry *keys = viewKeysOf(m_screen)) {
        for (const auto &[key, view] : {std::pair{m_sceneKey, m_sceneView}, std::pair{m_startKey, m_startControl},
                                        std::pair{m_nextKey, m_nextControl}}) {
            // Unregisters a key only while it still leads to our own view, so a view registered
            // there by someone else is left alone.
            if (view && keys->view(key) == view)
                keys->unregisterView(key);
        }
    }
}

QCoro::Task<> QualificationRunHost::load()
{
    // The stores are copied into the coroutine so that they survive if the host is destroyed
    // during a wait. After each wait, self and m_closed are checked before any member is touched.
    QPointer<QualificationRunHost> self(this);
    const TimerSettingsStore store = m_settingsStore;
    const std::shared_ptr<TargetZoomStore> zoom = m_zoomStore;
    try {
        const TrainingTimerSettings loaded = co_await store.load();
        if (!self || self->m_closed)
            co_return;
        self->m_settings = loaded;
        const double scale = co_await zoom->load();
        if (!self || self->m_closed)
            co_return;
        self->m_targetScale = scale;
    } catch (...) {
        if (!self || self->m_closed)
            co_return;
        self->m_error = settingsReadFailedText(); // what was read so far stays in use
    }
    // Reached after a failed read too, so the screen has a model to show, while m_error keeps a
    // start from going ahead. Nothing suspends between the last check of self and this point, so
    // members can be used directly.
    m_model = std::make_unique<QualificationModel>(m_settings, m_targetScale);
    m_previousDistance = m_model->stage().metres();
    m_loading = false;
    emit changed();
    m_history->load();
}

double QualificationRunHost::now() const
{
    return static_cast<double>(m_seams.frameClock() - m_clockOrigin) / 1e9;
}

// True from the start of a run until a final phase, the review between stages included. Resizing,
// restarting and choosing practice depend on it.
bool QualificationRunHost::locked() const
{
    return m_model && m_model->started() && m_model->phase() != QualificationPhase::complete
        && m_model->phase() != QualificationPhase::interrupted;
}

bool QualificationRunHost::moving() const
{
    return now() - m_moveStartedAt < moveSeconds;
}

// The beep at the end of a stage uses the same controller, so it also counts as an active signal
// and holds back a start until it is over.
bool QualificationRunHost::signalActive() const
{
    const TimerStartPhase phase = m_startController->phase();
    return phase == TimerStartPhase::voice || phase == TimerStartPhase::waiting || phase == TimerStartPhase::signaling;
}

double QualificationRunHost::stageDistance() const
{
    // Before the model is loaded a fixed first distance lets the board be laid out.
    return m_model ? m_model->stage().metres() : firstDistanceMetres;
}

QRectF QualificationRunHost::boardAt(double metres) const
{
    // The scale is applied through the distance: at 0.5, a stage at 7 m asks for the board at 14
    // m. fits() must divide the same way, or it would judge a board other than the one shown.
    return Qit99Geometry::board(m_sceneSize, m_settings, metres / m_targetScale);
}

QRectF QualificationRunHost::board() const
{
    return boardAt(stageDistance());
}

bool QualificationRunHost::fits() const
{
    return Qit99Geometry::fits(m_sceneSize, m_settings, stageDistance() / m_targetScale);
}

QRectF QualificationRunHost::shownBoard() const
{
    // Runs from 0 to 1 over moveSeconds and is held at 1 afterwards, where the exact board is
    // returned without interpolation.
    const double t = std::clamp((now() - m_moveStartedAt) / moveSeconds, 0.0, 1.0);
    if (t >= 1)
        return board();
    return lerp(boardAt(m_previousDistance), board(), easeInOutCubic(t));
}

// start() makes these checks itself and answers a missing calibration by running calibrate(), so a
// new condition belongs in both places.
bool QualificationRunHost::startEnabled() const
{
    return !signalActive() && !moving() && m_settings.distanceCalibrated && !m_error && fits();
}

OverlayHost *QualificationRunHost::overlays() const
{
    return overlayHostOf(m_screen);
}

bool QualificationRunHost::isTopPage() const
{
    const Navigator *navigator = navigatorOf(m_screen);
    if (!navigator || !m_screen || navigator->currentPage() != m_screen)
        return false;
    const OverlayHost *host = overlays();
    return !(host && host->showsModal());
}

void QualificationRunHost::setSceneSize(QSizeF size)
{
    // The first size, coming after an empty one, is not a change. The stop is postponed to the
    // event loop because it saves and opens a report, which should not happen in the middle of a
    // layout pass.
    if (size != m_sceneSize && !m_sceneSize.isEmpty() && locked()) {
        // The board's pixel size follows the scene width: a run is never continued at another size.
        QTimer::singleShot(0, this, [this] {
            // Several size changes can queue several calls; the first one stops the run and the
            // later ones find it no longer locked.
            if (m_closed || !locked())
                return;
            m_error = resizedText();
            stop();
        });
    }
    m_sceneSize = size;
    // The first layout comes once the page lies in the window, where the laser finds the keyed views.
    registerKeyedViews();
}

void QualificationRunHost::setKeyedViews(QWidget *sceneView, QWidget *startControl, QWidget *nextControl)
{
    m_sceneView = sceneView;
    m_startControl = startControl;
    m_nextControl = nextControl;
    registerKeyedViews();
}

// Can be called repeatedly: whatever is already registered is skipped, and whatever could not be
// found yet is tried again on the next call.
void QualificationRunHost::registerKeyedViews()
{
    if (LaserShotReceivers *receivers = laserShotReceiversOf(m_screen); receivers && !m_shotRegistration.isRegistered())
        m_shotRegistration = receivers->add(*this);
    ViewKeyRegistry *keys = viewKeysOf(m_screen);
    if (!keys)
        return;
    for (const auto &[key, view] : {std::pair{m_sceneKey, m_sceneView}, std::pair{m_startKey, m_startControl},
                                    std::pair{m_nextKey, m_nextControl}}) {
        if (view && keys->view(key) != view)
            keys->registerView(key, view);
    }
}

void QualificationRunHost::onFrame()
{
    advance();
    emit changed();
}

void QualificationRunHost::advance()
{
    if (!m_model || m_model->phase() != QualificationPhase::running)
        return;
    // Passes the whole time since the signal, not the time since the last frame, so dropped frames
    // lose nothing: a stage begun at 12.0 s gets 3.5 at 15.5 s.
    m_model->advanceTo(now() - m_stageStartedAt);
    // Past this line the stage has just ended. Later calls return at the top, so the save and the
    // beep happen once per stage.
    if (m_model->phase() == QualificationPhase::running)
        return;
    save();
    if (!m_closed) {
        // The end of the stage sounds as one plain beep through the same controller.
        TrainingTimerSettings beep = m_settings;
        beep.voice = false;
        beep.randomDelay = false;
        beep.fixedDelay = 0;
        // The settings are a changed copy, so the shooter's own stay as they are, and the empty
        // callback means no stage begins after this beep.
        m_startController->start(beep, {});
    }
    if (m_model->phase() == QualificationPhase::complete && !m_closed) {
        QTimer::singleShot(0, this, [this] {
            if (!m_closed && m_model)
                report(m_model->snapshot(), true);
        });
    }
}

QCoro::Task<> QualificationRunHost::start()
{
    if (m_loading || m_busy || signalActive() || moving() || !m_model
        || m_model->phase() != QualificationPhase::briefing)
        co_return;
    QPointer<QualificationRunHost> self(this);
    if (!m_settings.distanceCalibrated)
        co_await calibrate();
    if (!self || self->m_closed)
        co_return;
    // Calibration may have taken a long time or been abandoned, so the conditions are tested
    // afresh.
    if (!m_settings.distanceCalibrated || m_busy || m_error || !fits())
        co_return;
    // Kept only for comparison: if fresh() replaces the model while the signal is pending, the
    // callback does nothing.
    const QualificationModel *remembered = m_model.get();
    m_startController->start(m_settings, [self, remembered] {
        if (!self || self->m_closed || self->m_busy || self->m_model.get() != remembered)
            return;
        // The stage is timed from the signal, not from the press of start, so the voice and the
        // delay do not use up the limit.
        self->m_stageStartedAt = self->now();
        self->m_model->beginOnSignal();
        self->save();
        emit self->changed();
    });
}

void QualificationRunHost::next()
{
    if (!m_model || m_model->phase() != QualificationPhase::review)
        return;
    m_startController->cancel();
    // Has to be read before nextStage() changes the distance, since the board glides from here to
    // the new one.
    m_previousDistance = stageDistance();
    m_model->nextStage();
    m_moveStartedAt = now();
    emit changed();
}

QCoro::Task<> QualificationRunHost::stop()
{
    if (!m_model)
        co_return;
    m_startController->cancel();
    // Counts the time up to this moment before the model is interrupted.
    advance();
    const bool started = m_model->started();
    m_model->interrupt();
    save();
    emit changed();
    // A run that never started is neither saved nor reported.
    if (started)
        co_await report(m_model->snapshot(), false);
}

// Interrupts and saves the old model before replacing it. The callers refuse while locked(), so a
// run in progress is not cut off here.
void QualificationRunHost::fresh()
{
    if (m_model) {
        m_model->interrupt();
        save();
    }
    m_model = std::make_unique<QualificationModel>(m_settings, m_targetScale, m_practiceSelection);
    m_previousDistance = stageDistance();
    // Equal distances and a start ten seconds before the clock's zero leave the board at rest
    // instead of gliding.
    m_moveStartedAt = -10;
}

void QualificationRunHost::restart()
{
    if (m_busy || locked() || !m_model)
        return;
    m_startController->cancel();
    fresh();
    emit changed();
}

void QualificationRunHost::choosePractice(std::optional<int> stage)
{
    if (m_busy || locked() || m_loading || signalActive())
        return;
    // Zero is a valid stage; a negative number or no value selects the whole course. restart()
    // keeps the choice made here.
    m_practiceSelection = stage && *stage >= 0 ? stage : std::nullopt;
    fresh();
    emit changed();
}

void QualificationRunHost::cancelSignal()
{
    m_startController->cancel();
}

void QualificationRunHost::save()
{
    // Keeps runs that were only prepared out of the history.
    if (m_model && m_model->started())
        m_history->save(m_model->snapshot());
}

void QualificationRunHost::leave()
{
    if (Navigator *navigator = navigatorOf(m_screen))
        navigator->remove(m_screen);
}

void QualificationRunHost::retryHistory()
{
    m_history->retry();
}

} // namespace velkor
