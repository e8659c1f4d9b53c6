// The run of the active stage from the start request through the start signal, the live phase and the breaks of a
// repeated series to its stop; the run clock and the end-of-time tone.

#include "home/home_run_control.h"

#include "home/home_device_fields.h"
#include "home/home_run_records.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "training/timer_start_controller.h"

#include "home/built_in_catalogues.h"
#include "platform/time_format.h"
#include "targets/target_scoring_engine.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velkor {

namespace {

constexpr std::chrono::milliseconds tickInterval{80};
constexpr int longestBreakMs = 30000;

// The stop statuses of a run that ended on its own terms; every other stop leaves the run interrupted.
bool isCompleteStatus(const QString &status)
{
    // Matched on the exact text, so a status passed to stopTraining() has to stay identical to its
    // entry here. The par timer's "koniec czasu" stores a complete run, while "stop" or a timer
    // error message stores an interrupted one.
    static const QStringList complete{
        QStringLiteral("koniec czasu"),         QStringLiteral("seria zakończona"),
        QStringLiteral("wszystkie cele trafione"), QStringLiteral("no-shoot"),
        QStringLiteral("pudło - koniec"),
    };
    return complete.contains(status);
}

// The builder's shotSoundIndex picks from this list by position, and the chosen name goes out in
// lower case as the sound request's argument, so both order and spelling matter.
const QStringList shotSoundProfiles{QStringLiteral("Realistyczny"), QStringLiteral("Suchy trening"),
                                    QStringLiteral("Tłumiony")};

} // namespace

HomeRunControl::HomeRunControl(HomeShared &shared, HomeStageBuilder &stageBuilder,
                               const HomeStageLibrary &library, HomeTargetZoom &zoom, const HomeDevices &devices,
                               HomeRunRecords &records, const HomeView &view, HomeRun &run, Links links)
    : HomeConcern(shared),
      m_stageBuilder(stageBuilder),
      m_library(library),
      m_zoom(zoom),
      m_devices(devices),
      m_records(records),
      m_view(view),
      m_links(std::move(links)),
      m_run(run),
      m_runTimers(shared.services.timers)
{
    // Gives the run an id before any start; startTraining() replaces it for each run that gets
    // past its loading steps.
    m_run.sessionId = newSessionId();
}

HomeRunControl::~HomeRunControl() = default;

void HomeRunControl::start()
{
    // The controller is built from the audio and the run timers. It is the last member declared,
    // so it is destroyed before both of them.
    m_trainingStart = std::make_unique<TimerStartController>(trainingAudio(), m_runTimers.timers());
    connect(m_trainingStart.get(), &TimerStartController::changed, this, &HomeRunControl::onTrainingStartChanged);
}

void HomeRunControl::dispose()
{
    if (m_trainingStart) {
        // Disconnected first, so that a change signalled while the controller shuts down no longer
        // reaches onTrainingStartChanged().
        disconnect(m_trainingStart.get(), nullptr, this, nullptr);
        m_trainingStart->dispose();
    }
    // A start still waiting on a load compares its own number with this one and gives up when it
    // resumes.
    ++m_run.runGeneration;
}

NativeTimerAudio &HomeRunControl::trainingAudio()
{
    // Holds its own copy of the audio the services supply, or a default one when they supply none;
    // later calls return the same object.
    if (!m_trainingAudio)
        m_trainingAudio.emplace(services().timerAudio ? *services().timerAudio : NativeTimerAudio());
    return *m_trainingAudio;
}

TimerSettingsStore &HomeRunControl::timerStore()
{
    if (!m_timerStore)
        m_timerStore.emplace(TimerSettingsStore::local());
    return *m_timerStore;
}

QCoro::Task<> HomeRunControl::loadTrainingSettings()
{
    QPointer<HomeRunControl> self(this);
    std::optional<TrainingTimerSettings> settings;
    try {
        // A failed load leaves the optional empty, which is how the code after the wait tells
        // failure from success. The object may be destroyed during the wait, hence the check of
        // self before any member is touched.
        settings = co_await timerStore().load();
    } catch (const std::exception &) {
        // the default timer settings stay
    }
    if (!self || !mounted())
        co_return;
    if (settings)
        m_run.timerSettings = *settings;
    else
        m_run.status = QStringLiteral("Nie udało się odczytać ustawień timera");
    update();
}

void HomeRunControl::setStatus(const QString &status)
{
    m_run.status = status;
    update();
}

void HomeRunControl::toggleTraining()
{
    if (m_run.running)
        stopTraining(QStringLiteral("stop"), true);
    else
        runDetached(startTraining(), QStringLiteral("startTraining"));
}

void HomeRunControl::holdAt(double runTime, bool endLive)
{
    m_run.running = false;
    // Without a live start runTimeAt() returns elapsedBefore unchanged, so the clock shows exactly
    // the given time.
    m_run.liveStartedAt.reset();
    m_run.elapsedBefore = runTime;
    if (endLive)
        m_run.live = false;
}

QString HomeRunControl::newSessionId() const
{
    return formatIsoLocal(services().wallClock ? services().wallClock() : currentMicrosecondsSinceEpoch());
}

std::chrono::steady_clock::time_point HomeRunControl::runNow() const
{
    return runClockNow(services().runClock);
}

double HomeRunControl::elapsed() const
{
    return m_run.runTimeAt(runNow());
}

QCoro::Task<> HomeRunControl::startTraining()
{
    // The old run is stopped and stored while its session id and shots are still in place. The
    // number taken next belongs to this start alone: a later stop or start changes it, and
    // current() then fails after the next wait.
    stopTraining();
    const int generation = ++m_run.runGeneration;
    QPointer<HomeRunControl> self(this);
    const auto current = [&] { return self && mounted() && m_run.runGeneration == generation; };

    std::optional<TrainingTimerSettings> settings;
    try {
        const QFuture<void> zoomLoaded = m_zoom.loaded();
        co_await zoomLoaded;
        // Reading the timer store needs this object, so its survival is checked here; whether the
        // start is still wanted is checked once the settings are in.
        if (!self)
            co_return;
        settings = co_await timerStore().load();
    } catch (const std::exception &) {
    }
    if (!current())
        co_return;
    // No run begins on settings that could not be read; the earlier ones stay in place and the
    // status line tells the user.
    if (!settings) {
        m_run.status = QStringLiteral("Nie udało się odczytać ustawień timera");
        update();
        co_return;
    }
    m_run.timerSettings = *settings;
    // A copy, so the targets walked below stay the same across the waits even if the builder's
    // stage changes meanwhile.
    const StageConfiguration scenario = m_stageBuilder.activeScenario();

    // The pictures' masks are read before the run, so that the first shot on a picture target scores on its
    // shape rather than on the kind's fallback outline.
    bool masksFailed = false;
    try {
        for (const StageTargetInstance &target : scenario.targets) {
            const TargetTypeDefinition *type = targetTypeOf(target);
            // A target whose type is not found has no picture to load and does not hold up the
            // start.
            if (!type)
                continue;
            const std::optional<QString> source = TargetScoringEngine::imageSource(type->kind, type->imageSource);
            if (source)
                co_await TargetAlphaMask::load(*source);
            // Checked inside the loop because the next round calls targetTypeOf() on this object.
            if (!self)
                co_return;
        }
    } catch (const std::exception &) {
        // Only noted here: the status is written after the current() check, so an overtaken start
        // cannot overwrite the status of a newer one.
        masksFailed = true;
    }
    if (!current())
        co_return;
    if (masksFailed) {
        m_run.status = QStringLiteral("Nie udało się wczytać grafiki celu");
        update();
        co_return;
    }

    QList<StageTargetInstance> targets =
        scenario.randomizeTargets ? randomizedTargets(scenario.targets) : scenario.targets;
    if (targets.isEmpty())
        targets = {defaultPlacedTarget()};

    // Clears the previous run's reactions, so it has to come before the reactive targets are
    // filled in below. The run counts as running from here, though not yet live, so
    // toggleTraining() during the start signal stops it.
    clearRun(true, QStringLiteral("przygotowanie"));
    m_links.closePanel();
    m_stageBuilder.takeRunTargets(scenario.parTimeSeconds, scenario.randomizeTargets, targets);
    // A stage without placed targets runs the default target, and its first series reacts with that target too,
    // as its repeated series do.
    m_run.reactiveTargetIndexes = initialReactiveTargets(scenario, targets);
    // The targets present from the start count as revealed at run time 0.
    for (int index : std::as_const(m_run.reactiveTargetIndexes))
        m_run.reactiveRevealTimes[index] = 0.0;
    m_run.visibleTargetIndexes = visibleTargetIndexesForElapsed(0.0);
    m_run.sessionId = newSessionId();
    update();

    // This moves the generation on again, so the number taken at the top is out of date and the
    // signal's callback has to compare with `started`. It also calls off a pending start signal,
    // so it must come before the new one is started.
    const int started = stopRunClock();

    runDetached(m_trainingStart->start(m_run.timerSettings,
                                       [self, started] {
                                           // A stop during the signal clears `running`, and a stop
                                           // followed by a new start gives another generation;
                                           // either keeps this callback from starting the live
                                           // phase.
                                           if (self && self->mounted() && self->m_run.running &&
                                               self->m_run.runGeneration == started)
                                               self->beginLiveRun();
                                       }),
                QStringLiteral("startSignal"));
}

void HomeRunControl::onTrainingStartChanged()
{
    if (!mounted() || !m_trainingStart)
        return;
    switch (m_trainingStart->phase()) {
    case TimerStartPhase::error: {
        const QString message = m_trainingStart->message();
        // The message itself becomes the status. It is not one of the completing statuses, so the
        // run is stored as interrupted.
        stopTraining(message.isEmpty() ? QStringLiteral("Błąd timera") : message);
        return;
    }
    case TimerStartPhase::voice: m_run.status = QStringLiteral("STRZELEC GOTÓW?"); break;
    case TimerStartPhase::waiting: m_run.status = QStringLiteral("OCZEKIWANIE NA SYGNAŁ"); break;
    case TimerStartPhase::signaling: m_run.status = QStringLiteral("START"); break;
    // These phases leave the status alone: beginLiveRun() and stopTraining() write their own.
    case TimerStartPhase::idle:
    case TimerStartPhase::running: return;
    }
    update();
}

// The first series begins with `resetElapsed` true and a repeated one with false, which keeps the
// banked time: if the first series ended at 8.4 s, the second counts on from 8.4 s.
void HomeRunControl::beginLiveRun(bool resetElapsed)
{
    const StageConfiguration scenario = m_stageBuilder.activeScenario();
    // The first series had its targets randomised in startTraining(), so only repeated ones do it
    // here. Hits and cleared targets are kept by index and are dropped along with the old layout.
    if (!resetElapsed && scenario.randomizeTargets) {
        QList<StageTargetInstance> targets = scenario.targets;
        if (targets.isEmpty())
            targets = {defaultPlacedTarget()};
        m_stageBuilder.setStageTargets(randomizedTargets(targets));
        m_run.clearedTargetIndexes.clear();
        m_run.targetHitCounts.clear();
        m_run.reactiveTargetIndexes = initialReactiveTargets(scenario, m_stageBuilder.builder().stageTargets);
        // The break has unset the live start, so this is the banked run time, 8.4 s in the example
        // above, and the new targets count as revealed at that moment rather than at 0.
        const double now = elapsed();
        m_run.reactiveRevealTimes.clear();
        for (int index : std::as_const(m_run.reactiveTargetIndexes))
            m_run.reactiveRevealTimes[index] = now;
    }
    m_run.running = true;
    m_run.liveStartedAt = runNow();
    if (resetElapsed)
        m_run.elapsedBefore = 0.0;
    m_run.live = true;
    m_run.status = QStringLiteral("start beep");
    m_run.visibleTargetIndexes = visibleTargetIndexesForElapsed(0.0);
    update();

    m_runTimers.startTick(tickInterval, [this] { onRunTick(); });
    m_runTimers.cancelPar();
    // Each series gets the full par time afresh, and zero or less means no time limit. A par time
    // of 2.5 s becomes 2500 ms.
    if (m_stageBuilder.builder().parTimeSeconds > 0) {
        const auto length = std::chrono::milliseconds(std::llround(m_stageBuilder.builder().parTimeSeconds * 1000.0));
        m_runTimers.startPar(length, [this] {
            if (!mounted() || !m_run.running)
                return;
            // The tone runs detached, so the stop on the next line does not wait for the sound to
            // finish.
            runDetached(playTimerTone(), QStringLiteral("playTimerTone"));
            stopTraining(QStringLiteral("koniec czasu"), true);
        });
    }
}

void HomeRunControl::onRunTick()
{
    if (!mounted() || !m_run.running)
        return;
    // Kept by the builder: a tick that changed none of what the stage is built from builds none.
    const StageConfiguration &scenario = m_stageBuilder.activeScenario();
    const double t = elapsed();
    // Taken before the reactive targets advance, since that step and the new list of shown targets
    // are what the comparison below has to detect.
    const QString statusBefore = m_run.status;
    const QList<int> shownBefore = m_run.visibleTargetIndexes;
    const qsizetype clearedBefore = m_run.clearedTargetIndexes.size();
    advanceReactiveNoShootTargets(scenario, t);
    m_run.visibleTargetIndexes = visibleTargetIndexes(scenario, t);
    // std::ranges::equal rather than QList's ==, which hands memcmp the null data of an empty list.
    if (m_run.status != statusBefore || !std::ranges::equal(m_run.visibleTargetIndexes, shownBefore) ||
        m_run.clearedTargetIndexes.size() != clearedBefore)
        update();
    else
        emit ticked();
}

void HomeRunControl::scheduleScenarioRepeat(int completedSeries)
{
    // Read before the live start is cleared, or the time of the series just finished would be
    // lost: 5.0 s banked plus 3.2 s live is remembered as 8.2 s.
    const double remembered = elapsed();
    // Otherwise the finished series' par timer could run out during the break and end the whole
    // run.
    m_runTimers.cancelPar();
    m_runTimers.cancelRepeat();
    const StageConfiguration scenario = m_stageBuilder.activeScenario();
    // Seconds become milliseconds within 0 to 30000: a break of 45 s waits 30 s, and a negative
    // one does not wait.
    const int breakMs = std::clamp(scenario.repeatBreakSeconds * 1000, 0, longestBreakMs);

    m_run.liveStartedAt.reset();
    m_run.elapsedBefore = remembered;
    // `running` stays true through the break, which lets the repeat timer carry on and a stop
    // still find a run to end.
    m_run.live = false;
    // After the second series of a stage with shotLimit 5 this reads "przerwa 2/5".
    m_run.status = QStringLiteral("przerwa %1/%2").arg(completedSeries).arg(scenario.shotLimit);
    m_run.visibleTargetIndexes.clear();
    update();

    m_runTimers.startRepeat(std::chrono::milliseconds(breakMs), [this] {
        if (!mounted() || !m_run.running)
            return;
        QPointer<HomeRunControl> self(this);
        // Read when the break is over; a stop or new start during the signal that follows makes it
        // differ, and the series does not begin.
        const int generation = m_run.runGeneration;
        runDetached(m_trainingStart->start(m_run.timerSettings,
                                           [self, generation] {
                                               if (self && self->mounted() && self->m_run.running &&
                                                   self->m_run.runGeneration == generation)
                                                   self->beginLiveRun(false);
                                           }),
                    QStringLiteral("repeatSeries"));
    });
}

void HomeRunControl::stopTraining(const QString &status, bool showSummary)
{
    // Kept before the flag is cleared, because a stop with no run going must not open a summary.
    const bool wasRunning = m_run.running;
    // Set before the record is saved below, so that the final record can carry it.
    m_run.sessionStatus = isCompleteStatus(status) ? QStringLiteral("complete") : QStringLiteral("interrupted");
    // The time has to be read while the run still has its live start; once that is cleared,
    // elapsed() returns only the banked part.
    const double frozen = elapsed();

    m_run.running = false;
    m_run.liveStartedAt.reset();
    m_run.elapsedBefore = frozen;
    m_run.live = false;
    m_run.status = status;
    m_run.visibleTargetIndexes = visibleTargetIndexesForElapsed(frozen);
    update();

    stopRunClock();

    // Called even when nothing was running: a run without shots or with its final record already
    // stored is left as it is, so a repeated stop adds no second record.
    saveFinishedSession(frozen, false);

    if (showSummary && wasRunning && !m_run.shotRows.isEmpty())
        openSummaryAfterFrame();
}

void HomeRunControl::openSummaryAfterFrame()
{
    // Copied now, since a start before the timer fires would give the run a new id.
    const QString id = m_run.sessionId;
    QPointer<HomeRunControl> self(this);
    QTimer::singleShot(0, this, [self, id] {
        // By the time the event loop gets here a new run may have begun or the training center may
        // be showing, and the summary must not open over either.
        if (!self || !self->mounted() || self->m_run.running || self->m_view.showTrainingCenter)
            return;
        const QList<SessionRecord> storedRuns = self->m_records.storedRuns();
        for (const SessionRecord &record : storedRuns) {
            // If no stored run has the id, nothing opens.
            if (record.id == id) {
                self->m_records.showSceneSession(record);
                return;
            }
        }
    });
}

void HomeRunControl::cancelRunTimers()
{
    m_runTimers.cancelAll();
}

QCoro::Task<> HomeRunControl::playTimerTone()
{
    // Stages without this feature end in silence.
    if (m_stageBuilder.activeScenario().hasFeature(QStringLiteral("Koniec czasu beep")))
        co_await playNativeTrainingSound();
}

QCoro::Task<> HomeRunControl::playNativeTrainingSound()
{
    const int lastProfile = static_cast<int>(shotSoundProfiles.size()) - 1;
    // An index outside the list falls back to its nearest end: 7 gives the last profile and -1 the
    // first.
    const int index = std::clamp<int>(m_stageBuilder.builder().shotSoundIndex, 0, lastProfile);
    const ChannelMap arguments{{QStringLiteral("sound"), QStringLiteral("end")},
                               {QStringLiteral("shotProfile"), shotSoundProfiles[index].toLower()}};
    const std::function<void()> alert = services().alertSound;
    // With no channel function there is nothing to ask, which counts as a failure and leads
    // straight to the alert.
    bool failed = !services().camera.invoke;
    if (!failed) {
        try {
            co_await services().camera.invoke(QStringLiteral("playTrainingSound"), ChannelValue(arguments));
        } catch (...) {
            // Whatever the request throws is absorbed here, so a failed sound ends in the alert
            // instead of an exception leaving the task.
            failed = true;
        }
    }
    // The alert is kept by value: the state may be gone once the request has failed.
    if (failed && alert)
        alert();
}

} // namespace velkor
