/*
 * Builds the two halves of the home screen, ties the state's signals to repaints and starts the
 * state on the first show. The constructor builds the centre, stage and panel before it connects
 * anything, then fills the shown half with one refresh. From then on data flows one way: a signal
 * arrives, a refresh method composes new view data from the state and hands it to a widget. The
 * flag m_centreShown, shared with the centre's half of the class, remembers which half the last
 * full refresh put up, and the narrower refreshes use it to leave a hidden half alone.
 */
#include "home/home_screen_view.h"

#include "home/home_equipment.h"
#include "home/home_laser_views.h"
#include "home/home_page_messages.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_scene_transfer.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "home/home_stage_view_wiring.h"
#include "home/parking_page_launcher.h"
#include "home_panel/projection_panel_overlay.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/async_flow.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "stages/stage_name_dialog.h"
#include "training_centre/training_centre_screen_view.h"

#include <QApplication>
#include <QPointer>
#include <QStackedLayout>

#include <initializer_list>

namespace velkor {

namespace {

TrainerHomeState::Services programServices()
{
    TrainerHomeState::Services services = TrainerHomeState::Services::program();
    // Only an empty slot is filled, since an empty alertSound means silence.
    if (!services.alertSound)
        services.alertSound = [] { QApplication::beep(); };
    return services;
}

// The navigator's page that holds `widget` (it or an ancestor), or null outside a navigator.
QWidget *pageHolding(QWidget *widget)
{
    const Navigator *navigator = navigatorOf(widget);
    for (QWidget *page = widget; page && navigator; page = page->parentWidget()) {
        // Pages are the navigator's direct children. With navigator > page > screen, the first
        // pass sees the page as the screen's parent and moves up; the second finds the navigator
        // above the page and returns it.
        if (page->parentWidget() == navigator)
            return page;
    }
    return nullptr;
}

} // namespace

TrainerHomeScreen::TrainerHomeScreen(QWidget *parent)
    : TrainerHomeScreen(std::make_unique<TrainerHomeState>(programServices()), parent)
{
}

TrainerHomeScreen::TrainerHomeScreen(std::unique_ptr<TrainerHomeState> state, QWidget *parent)
    : QWidget(parent), m_state(std::move(state))
{
    setObjectName(QStringLiteral("trainerHomeScreen"));
    setAutoFillBackground(true);
    TrainerHomeState *home = m_state.get();

    m_stage = new ProjectionStageView(projectionStageCallbacks(*home), this);
    // The panel is a child of the stage, not a page of m_body, so the stage has to exist first and
    // the panel shows and hides with it.
    m_panel = new ProjectionPanelOverlay(projectionPanelCallbacks(*home), m_stage);

    m_body = new QStackedLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    // Needs m_state and m_body in place. With no earlier centre it also makes the language
    // connection, which later replacements don't repeat.
    replaceCentre(std::nullopt);
    // Set before the closing refresh: refreshCentre() takes a false flag as a return from the
    // stage and would replace the centre just built.
    m_centreShown = true;
    m_body->addWidget(m_stage);

    connect(home, &TrainerHomeState::viewChanged, this, &TrainerHomeScreen::refresh);
    for (HomeConcern *concern : std::initializer_list<HomeConcern *>{
             &home->equipment(), &home->stageLibrary(), &home->targetZoom(), &home->stageBuilder(),
             &home->sceneTransfer()})
        connect(concern, &HomeConcern::changed, this, &TrainerHomeScreen::refresh);
    connect(&home->recordKeeper(), &HomeConcern::changed, this, &TrainerHomeScreen::refreshRecords);
    connect(&home->equipment(), &HomeEquipment::cameraStatusChanged, this, &TrainerHomeScreen::refreshCameraStatus);
    connect(&home->runControl(), &HomeConcern::changed, this, &TrainerHomeScreen::refreshRun);
    connect(&home->runControl(), &HomeRunControl::ticked, this, &TrainerHomeScreen::refreshRunTime);
    // The stage's briefing is composed in the language shown.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        // A hidden stage can be skipped, because refresh() composes its data anew before showing
        // it. The centre has its own language connection.
        if (!m_state->view().showTrainingCenter && !m_centreShown)
            m_stage->refresh(projectionStageData(*m_state));
    });
    refresh();
}

TrainerHomeScreen::~TrainerHomeScreen()
{
    // Runs while the members and child widgets still exist. Afterwards m_state is destroyed with
    // the members, before QWidget's destructor deletes the child widgets.
    m_state->dispose();
}

QWidget *TrainerHomeScreen::currentBody() const
{
    return m_body->currentWidget();
}

void TrainerHomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started)
        start();
}

void TrainerHomeScreen::start()
{
    // Set first, since show events recur and one arriving during the start must not start the
    // state twice.
    m_started = true;
    TrainerHomeState &home = *m_state;
    const HomeView &view = home.view();
    if (AppShell *shell = AppShell::of(this)) {
        ViewKeyRegistry &keys = shell->viewKeys();
        // The stage and its control area are registered under the same two keys that
        // homeLaserViews gets below.
        keys.registerView(view.stageKey, m_stage);
        keys.registerView(view.controlAreaKey, m_stage->controlArea());
        // The stage is the window's bottom taker of laser shots; scene screens opened over the home screen take
        // them while they are open.
        home.stageLaserShots().showIn(homeLaserViews(keys, view.stageKey, view.controlAreaKey,
                                                     [self = QPointer<TrainerHomeScreen>(this)] {
                                                         return self && homePageOnTop(pageHolding(self));
                                                     }),
                                      shell->laserShots());
    }
    home.setStickyMessages(homePageMessages(this));
    home.setTransientMessages(homePageTransientMessages(this));
    // Host, navigator and message bar are looked up at each call, through a guarded pointer, so a
    // call finds the window as it is then or nothing.
    home.setDialogHost([self = QPointer<TrainerHomeScreen>(this)]() -> OverlayHost * {
        return self ? overlayHostOf(self) : nullptr;
    });
    home.setStageNameDialog(stageNameDialogOver(this));
    home.setParkingSceneOpener([self = QPointer<TrainerHomeScreen>(this)](
                                   const TrainerHomeState::ParkingSceneRequest &request) {
        Navigator *navigator = self ? navigatorOf(self) : nullptr;
        // Null for a screen that is gone as well as for one outside a navigator, so self is valid
        // below.
        if (!navigator)
            return;
        HomeRunControl &run = self->state().runControl();
        openParkingScene(*navigator, request, {request.laserReady, run.trainingAudio(), run.timerStore()});
    });
    home.setShortMessages([self = QPointer<TrainerHomeScreen>(this)](const QString &text, int durationMs) {
        if (MessageBar *bar = self ? messageBarOf(self) : nullptr)
            bar->showMessage(text, {}, durationMs);
    });
    home.setWriteFailureHandler([self = QPointer<TrainerHomeScreen>(this)](
                                    const QString &message, const QString &actionLabel, std::function<void()> retry) {
        MessageBar *bar = self ? messageBarOf(self) : nullptr;
        if (bar)
            bar->showMessage(localizedLiteral(message), MessageAction{localizedLiteral(actionLabel), std::move(retry)});
    });
    home.initState();
}

void TrainerHomeScreen::refresh()
{
    const TrainerHomeState &home = *m_state;
    const HomeView &view = home.view();
    if (view.showTrainingCenter) {
        refreshCentre();
        return;
    }
    // Makes the next return to the centre build a new one, and lets the narrower refreshes reach
    // the stage again.
    m_centreShown = false;
    m_stage->refresh(projectionStageData(home));
    m_panel->refresh(projectionPanelData(*m_state));
    m_body->setCurrentWidget(m_stage);
}

void TrainerHomeScreen::refreshRun()
{
    const TrainerHomeState &home = *m_state;
    // The two can differ between a change of the view field and the refresh that follows; either
    // one leaves the work to that refresh.
    if (home.view().showTrainingCenter || m_centreShown)
        return;
    m_stage->refresh(projectionStageData(home));
    // A run that starts closes the panel: the panel shown until then is told so.
    if (home.view().panelOpen || m_panel->isVisible())
        m_panel->refresh(projectionPanelData(*m_state));
}

void TrainerHomeScreen::refreshRunTime()
{
    if (m_state->view().showTrainingCenter || m_centreShown)
        return;
    // Passes just the elapsed time, so a tick doesn't compose the whole stage data again.
    m_stage->setRunTime(m_state->runControl().elapsed());
}

void TrainerHomeScreen::refreshRecords()
{
    const HomeView &view = m_state->view();
    // A change skipped here isn't lost: the next panel refresh reads the state anew.
    if (view.showTrainingCenter || m_centreShown || !view.panelOpen || view.panelSection != PanelSectionId::history)
        return;
    m_panel->refresh(projectionPanelData(*m_state));
}

void TrainerHomeScreen::refreshCameraStatus()
{
    const HomeView &view = m_state->view();
    if (m_centreShown) {
        const HomeEquipment &equipment = m_state->equipment();
        // Updates the existing centre in place, without gathering the library's lists again as
        // setInputs would need.
        m_centre->setStatuses(equipment.devices().cameraStatus, equipment.devices().displayStatus,
                              equipment.cameraCalibrationReady());
        return;
    }
    if (view.panelOpen && view.panelSection == PanelSectionId::settings)
        m_panel->refresh(projectionPanelData(*m_state));
}

} // namespace velkor
