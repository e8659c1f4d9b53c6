// The home screen's training centre half: the centre built from the home state, refreshed on every state update
// while it shows, built anew when the screen comes back from the projection stage (the filter starts over) and on
// a language change (the filter stays), and its built-in entries opened on the window's navigator.

#include "home/built_in_catalogues.h"
#include "home/home_equipment.h"
#include "home/home_library_fields.h"
#include "home/home_run_control.h"
#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "l10n/app_language.h"
#include "l10n/app_version.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "stage_view/stage_logo_view.h"
#include "startup/app_startup_splash_view.h"
#include "training_centre/centre_page_launcher.h"
#include "training_centre/training_centre_screen_view.h"

#include <QStackedLayout>

namespace velkor {

namespace {

TrainingCenterScreen::Inputs centreInputs(const TrainerHomeState &home)
{
    TrainingCenterScreen::Inputs inputs;
    const HomeLibrary &library = home.stageLibrary().library();
    inputs.stages = library.stageConfigurations;
    inputs.fallbackStages = builtInStages();
    inputs.backgrounds = library.backgrounds;
    inputs.targetTypes = library.targetTypes;
    inputs.cameraStatus = home.equipment().devices().cameraStatus;
    inputs.displayStatus = home.equipment().devices().displayStatus;
    inputs.calibrationReady = home.equipment().cameraCalibrationReady();
    inputs.reviewMarks = library.sceneReviewMarks;
    inputs.selectedStageIndex = home.stageBuilder().builder().selectedStageIndex;
    inputs.versionText = displayedAppVersion();
    return inputs;
}

} // namespace

void TrainerHomeScreen::refreshCentre()
{
    // The intro to replay belongs to the splash above this screen, which may only be found once it is placed.
    const bool canReplay = static_cast<bool>(AppStartupSplash::replayOf(this));
    if (!m_centreShown)
        replaceCentre(std::nullopt);
    else if (canReplay != m_centreCanReplay)
        replaceCentre(m_centre->filter());
    else
        m_centre->setInputs(centreInputs(*m_state));
    m_centreShown = true;
    m_body->setCurrentWidget(m_centre);
}

void TrainerHomeScreen::replaceCentre(std::optional<QString> keptFilter)
{
    TrainerHomeState *home = m_state.get();
    TrainingCenterScreen::Actions actions;
    actions.onToggleReview = [home](const QString &key) { home->stageLibrary().toggleSceneReview(key); };
    actions.onSelectStage = [home](int index) { home->openScenarioFromCenter(index); };
    actions.onOpenModule = [this](int key) { openCentreModule(key); };
    actions.onOpenPanel = [home] { home->openPanelFromCenter(); };
    actions.onOpenBuilder = [home] { home->openPanelFromCenter(PanelSectionId::builder); };
    actions.onOpenCalibration = [home] { home->openPanelFromCenter(PanelSectionId::settings); };
    actions.onOpenHistory = [home] { home->openPanelFromCenter(PanelSectionId::history); };
    actions.replayIntro = AppStartupSplash::replayOf(this);
    actions.modulePicture = [](int key, QSize) { return centreScenePicture(key); };
    m_centreCanReplay = static_cast<bool>(actions.replayIntro);

    auto *fresh = new TrainingCenterScreen(centreInputs(*home), std::move(actions), new StageLogoView, this);
    fresh->setObjectName(QStringLiteral("trainingCentre"));
    if (keptFilter)
        fresh->setFilter(*keptFilter);
    if (m_centre) {
        const bool shown = m_body->currentWidget() == m_centre;
        m_body->insertWidget(m_body->indexOf(m_centre), fresh);
        m_body->removeWidget(m_centre);
        // A click inside the old centre may be what got here: it goes once that is done.
        m_centre->hide();
        m_centre->deleteLater();
        if (shown)
            m_body->setCurrentWidget(fresh);
    } else {
        m_body->addWidget(fresh);
        connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
            if (m_centreShown)
                replaceCentre(m_centre->filter());
        });
    }
    m_centre = fresh;
}

void TrainerHomeScreen::openCentreModule(int key)
{
    Navigator *navigator = navigatorOf(this);
    if (!navigator)
        return;
    TrainerHomeState &home = *m_state;
    HomeRunControl &run = home.runControl();
    openCentreScene(*navigator, key,
                    {home.equipment().cameraCalibrationReady(), run.trainingAudio(), run.timerStore()});
}

} // namespace velkor
