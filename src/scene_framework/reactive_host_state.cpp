/*
 * Opens and closes the state behind one training screen and answers the view's questions about it.
 * The constructor takes over the laser tuning key, picks a history, starts the settings load
 * without waiting for it, prepares the model and starts the frame ticker last. Until loadSettings
 * ends, m_loading keeps START disabled. The destructor takes this apart again, with m_closed
 * telling a load still under way to leave the host alone. The navigator, overlay host and view
 * keys are looked up through m_screen on each use, because the screen may not lie in a shell yet.
 */
#include "scene_framework/reactive_host_state.h"

#include "calibration/laser_tuning_activation.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "platform/time_format.h"
#include "scene_framework/arena_history.h"
#include "training/target_zoom_store.h"
#include "training/timer_start_controller.h"

#include <QWidget>

namespace velkor {

namespace {

// A key no other view of the process carries.
QString newViewKey(const char *role)
{
    // One counter serves both roles and all hosts: the first host gets reactive-host-scene-1 and
    // reactive-host-start-2, the next one 3 and 4.
    static quint64 last = 0;
    return QStringLiteral("reactive-host-%1-%2").arg(QString::fromLatin1(role)).arg(++last);
}

} // namespace

QString ReactiveHostState::settingsReadFailedText()
{
    return QStringLiteral("Nie udało się odczytać ustawień timera. Sprawdź ustawienia.");
}

QString ReactiveHostState::shotSoundSaveFailedText()
{
    return QStringLiteral("Nie udało się zapisać ustawień dźwięku");
}

// Members are initialised in the order the header declares them, so m_seams is filled before
// m_controlGate reads its clock from it.
ReactiveHostState::ReactiveHostState(ReactiveSceneDefinition definition, ReactiveHostArguments arguments,
                                     QWidget *screen, ReactiveHostSeams seams)
    : m_definition(std::move(definition)),
      m_screen(screen),
      m_laserReady(arguments.laserReady),
      m_laserSceneKeyOverride(std::move(arguments.laserSceneKey)),
      m_seams(std::move(seams)),
      m_audio(arguments.audio ? *arguments.audio : NativeTimerAudio()),
      m_settingsStore(arguments.timerStore ? *arguments.timerStore : TimerSettingsStore::local()),
      m_controlGate(m_seams.controlClock),
      m_sceneKey(newViewKey("scene")),
      m_startKey(newViewKey("start"))
{
    // Must be read before the host activates its own key, or the destructor would have nothing to
    // restore but that key.
    m_previousLaserSceneKey = LaserTuningActivation::activeSceneKey();
    LaserTuningActivation::activate(laserSceneKey());

    if (arguments.history) {
        m_history = arguments.history;
    } else {
        // m_ownHistory holds ownership and m_history only points, so the rest of the host need not
        // know whose history it is.
        m_ownHistory = ArenaHistory::local(m_definition.storageKey);
        m_history = m_ownHistory.get();
    }

    m_startController = std::make_unique<TimerStartController>(
        m_audio, m_seams.timers ? m_seams.timers : OneShotTimers::system());
    connect(m_startController.get(), &TimerStartController::changed, this, &ReactiveHostState::stateChanged);

    // The returned task is dropped, so opening the screen does not wait for the stores.
    loadSettings();
    m_history->load();

    m_scene = m_definition.createScene();
    Q_ASSERT(m_scene.model);
    ArenaResetOptions options;
    options.awaitSignal = true;
    options.demonstration = false;
    m_scene.model->reset(options);
    // Only now: the opening reset is no change the host answers.
    connect(m_scene.model.get(), &ArenaModel::changed, this, &ReactiveHostState::onModelChanged);

    // Started after the model is in place, because the frames it delivers advance that model.
    m_ticker = std::make_unique<FrameTicker>(nullptr, m_seams.frameClock, m_seams.frameInterval);
    connect(m_ticker.get(), &FrameTicker::frame, this, &ReactiveHostState::onFrame);
    m_ticker->start();
}

ReactiveHostState::~ReactiveHostState()
{
    // Set before anything else: the QPointer in loadSettings becomes null only in the QObject
    // destructor, so this flag covers the steps until then.
    m_closed = true;
    closeLaserTuning();
    LaserTuningActivation::activate(m_previousLaserSceneKey);
    // Needs the model and the history, so it comes before either is disposed.
    saveCurrent(true);

    // Disconnecting before disposing keeps a last change signal from reaching a host that is half
    // closed. The ticker and the model below follow the same order.
    m_startController->disconnect(this);
    m_startController->dispose();
    m_shotRegistration.release();
    m_ticker->disconnect(this);
    m_ticker->stop();
    m_ticker.reset();
    m_scene.model->disconnect(this);
    m_scene.model->dispose();
    if (m_ownHistory)
        m_ownHistory->dispose();

    // An entry is removed only while it still names this host's widget, so a key that has since
    // been given another view keeps it.
    if (ViewKeyRegistry *keys = viewKeysOf(m_screen)) {
        if (keys->view(m_sceneKey) == m_sceneView)
            keys->unregisterView(m_sceneKey);
        if (keys->view(m_startKey) == m_startControl)
            keys->unregisterView(m_startKey);
    }
}

QString ReactiveHostState::laserSceneKey() const
{
    // An override that is present wins even when it is an empty string, since only its presence is
    // tested.
    return m_laserSceneKeyOverride ? *m_laserSceneKeyOverride : QStringLiteral("training:") + m_definition.storageKey;
}

TargetZoomStore &ReactiveHostState::zoomStore()
{
    // Created on first use, which is the loadSettings call in the constructor, and kept for later
    // callers.
    if (!m_zoomStore)
        m_zoomStore =
            std::make_shared<TargetZoomStore>(TargetZoomStore::forTimer(m_settingsStore, m_definition.storageKey));
    return *m_zoomStore;
}

QCoro::Task<> ReactiveHostState::loadSettings()
{
    // The host can be destroyed during either wait. The coroutine therefore works on its own
    // copies of the stores and checks this pointer before it touches a member again.
    QPointer<ReactiveHostState> self(this);
    const TimerSettingsStore store = m_settingsStore;
    // Called only so that m_zoomStore exists before it is copied.
    zoomStore();
    const std::shared_ptr<TargetZoomStore> zoom = m_zoomStore;
    try {
        const TrainingTimerSettings loaded = co_await store.load();
        const double scale = co_await zoom->load();
        // Applied only once both loads have succeeded: if the zoom load throws, the timer settings
        // already read are dropped too.
        if (self && !self->m_closed) {
            self->model().changeTargetScale(scale);
            self->m_settings = loaded;
        }
    } catch (...) {
        if (self && !self->m_closed)
            self->m_message = settingsReadFailedText(); // the defaults stay in force
    }
    if (!self || self->m_closed)
        co_return;
    // Reached after a failed load as well, so START becomes available with the defaults.
    self->m_loading = false;
    emit self->stateChanged();
}

bool ReactiveHostState::startSequenceActive() const
{
    const TimerStartPhase phase = m_startController->phase();
    return phase == TimerStartPhase::voice || phase == TimerStartPhase::waiting || phase == TimerStartPhase::signaling;
}

bool ReactiveHostState::startEnabled() const
{
    // A shooter's own run in progress meets none of the three conditions, even when paused, so
    // START stays disabled until it ends or is reset.
    const ArenaModel &run = model();
    return !m_loading && !startSequenceActive()
        && (run.awaitSignal() || run.completedAt().has_value() || run.demonstration());
}

OverlayHost *ReactiveHostState::overlays() const
{
    return overlayHostOf(m_screen);
}

bool ReactiveHostState::isTopPage() const
{
    const Navigator *navigator = navigatorOf(m_screen);
    // The screen is a page itself, or runs inside one (the photo scenes' loading page).
    const QWidget *page = navigator ? navigator->currentPage() : nullptr;
    if (!page || !m_screen || (page != m_screen && !page->isAncestorOf(m_screen)))
        return false;
    const OverlayHost *host = overlays();
    return !(host && host->showsModal());
}

void ReactiveHostState::setSceneSize(QSizeF size)
{
    m_sceneSize = size;
}

void ReactiveHostState::setKeyedViews(QWidget *sceneView, QWidget *startControl)
{
    m_sceneView = sceneView;
    m_startControl = startControl;
    registerKeyedViews();
}

void ReactiveHostState::registerKeyedViews()
{
    // The view calls this on each full refresh and when shown, so the check keeps the first
    // registration. The view keys below are set each time, which lets the START key follow the
    // button when the layout changes.
    if (LaserShotReceivers *receivers = laserShotReceiversOf(m_screen); receivers && !m_shotRegistration.isRegistered())
        m_shotRegistration = receivers->add(*this);
    ViewKeyRegistry *keys = viewKeysOf(m_screen);
    if (!keys)
        return;
    if (m_sceneView)
        keys->registerView(m_sceneKey, m_sceneView);
    if (m_startControl)
        keys->registerView(m_startKey, m_startControl);
}

double ReactiveHostState::wallSeconds() const
{
    const std::int64_t micros = m_seams.wallClock ? m_seams.wallClock() : currentMicrosecondsSinceEpoch();
    return static_cast<double>(micros) / 1'000'000.0;
}

void ReactiveHostState::leave()
{
    Navigator *navigator = navigatorOf(m_screen);
    // The page to remove is the screen, or the page it runs inside.
    for (QWidget *widget = m_screen; navigator && widget && widget != navigator; widget = widget->parentWidget()) {
        if (navigator->remove(widget))
            return;
    }
}

} // namespace velkor
