#pragma once

// The trainer home screen: the view of one TrainerHomeState, which it owns. It shows the training centre or the
// projection stage as the state's view fields say; both stay built for the screen's whole life. It listens to the
// state's concerns one by one, so that each change reaches only what shows it: the camera's status line the pills
// and rows that show it, the run's clock the stage alone, the records the panel's history, the run the stage and
// the open panel, and every other change the shown half.
//
// The state is started (initState) when the screen is first shown, after the screen has handed it what only a
// shown view knows: where the laser road finds the stage and its start/stop controls, where its notices and
// failed writes are shown. It is disposed when the screen goes.

#include "home/trainer_home_state.h"

#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace velkor {

class ProjectionPanelOverlay;
class ProjectionStageView;
class TrainingCenterScreen;

class TrainerHomeScreen : public QWidget {
    Q_OBJECT

public:
    // A state on the program's services, with the system alert as the end tone's fallback.
    explicit TrainerHomeScreen(QWidget *parent = nullptr);
    // Shows `state`, which must not be started yet.
    explicit TrainerHomeScreen(std::unique_ptr<TrainerHomeState> state, QWidget *parent = nullptr);
    ~TrainerHomeScreen() override;

    TrainerHomeState &state() const { return *m_state; }
    // The centre shown now; a new one is built on the way back from the stage and on a language change.
    TrainingCenterScreen &trainingCentre() const { return *m_centre; }
    ProjectionStageView &projectionStage() const { return *m_stage; }
    // The projection panel, laid over the stage while it is open.
    ProjectionPanelOverlay &projectionPanel() const { return *m_panel; }
    // The one of the two that is shown.
    QWidget *currentBody() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    // A change of the run alone: the stage, and the panel while it is open, show it; the centre shows no run.
    void refreshRun();
    // A run tick: the stage's clock alone.
    void refreshRunTime();
    // The records: only the panel's history section shows them.
    void refreshRecords();
    // The camera's status line: the centre's camera pill, or the panel's camera card while the settings show.
    void refreshCameraStatus();
    void start();
    // The training centre's half (home_screen_centre_view.cpp).
    void refreshCentre();
    void replaceCentre(std::optional<QString> keptFilter);
    void openCentreModule(int key);

    std::unique_ptr<TrainerHomeState> m_state;
    TrainingCenterScreen *m_centre = nullptr;
    bool m_centreShown = false;     // the last refresh showed the centre
    bool m_centreCanReplay = false; // the centre was built with an intro to replay
    ProjectionStageView *m_stage;
    ProjectionPanelOverlay *m_panel;
    QStackedLayout *m_body;
    bool m_started = false;
};

} // namespace velkor
