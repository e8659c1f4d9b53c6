#pragma once

// The qualification screen as shown: the projected range with the board at its simulated distance, the top bar,
// the briefing panel on the left, the results display on the right and the control panel at the bottom. It keeps
// no state of its own; refresh() rebuilds every text and switch from the run host, on every frame.

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace velkor {

class QualificationRunHost;
class QualificationTargetLayer;
class TrainingHud;
class TrainingProjectionPalette;
class TrText;

// The first status line that applies: the start signal, the running stage's time left, the stage's end, the run's
// outcome, the distance change, or the briefing.
QString qualificationStatusLine(const QualificationRunHost &host);

class QualificationScreenView : public QWidget {
    Q_OBJECT

public:
    static constexpr int topBarHeight = 72;
    static constexpr int laserLabelWidth = 1000; // the laser button carries its label from this width
    static constexpr int badgeWidth = 1050;      // the calibration badge is shown from this width

    // `calibrationBadge` takes its place in the top bar when given; the view owns it.
    QualificationScreenView(QualificationRunHost &host, QWidget *calibrationBadge = nullptr,
                            QWidget *parent = nullptr);

    // Rebuilds the texts and the enabled and shown controls from the host.
    void refresh();

    QualificationTargetLayer *targetLayer() const { return m_target; }
    TrainingProjectionPalette *scenePalette() const { return m_palette; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *calibrationButton() const { return m_calibration; }
    QToolButton *zoomButton() const { return m_zoom; }
    QToolButton *settingsButton() const { return m_settings; }
    QToolButton *laserButton() const { return m_laser; }
    QToolButton *historyButton() const { return m_history; }
    QWidget *calibrationBadge() const { return m_badge; }
    QScrollArea *briefingPanel() const { return m_briefing; }
    QLabel *seriesLabel() const { return m_series; }
    QLabel *distanceLabel() const { return m_distance; }
    QLabel *roundsLabel() const { return m_rounds; }
    QLabel *instructionLabel() const { return m_instruction; }
    QLabel *pointsLabel() const { return m_points; }
    QLabel *inputLabel() const { return m_input; }
    QProgressBar *stageProgress() const { return m_progress; }
    QComboBox *practiceChoice() const { return m_practice; }
    TrainingHud *hud() const { return m_hud; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *cancelSignalButton() const { return m_cancelSignal; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *summaryButton() const { return m_summary; }
    QPushButton *restartButton() const { return m_restart; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *historyRetryButton() const { return m_retry; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape leaves the screen as the back button does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTopBar();
    void buildBriefing();
    void buildControls();
    void place();
    void refreshBriefing();
    void refreshHud();
    void refreshControls();

    QualificationRunHost &m_host;
    QualificationTargetLayer *m_target;
    TrainingProjectionPalette *m_palette;

    QWidget *m_topBar = nullptr;
    QToolButton *m_back = nullptr;
    TrText *m_title = nullptr;
    QPointer<QWidget> m_badge;
    QToolButton *m_calibration = nullptr;
    QToolButton *m_zoom = nullptr;
    QToolButton *m_settings = nullptr;
    QToolButton *m_laser = nullptr;
    QToolButton *m_history = nullptr;

    QScrollArea *m_briefing = nullptr;
    QLabel *m_series = nullptr;
    QLabel *m_distance = nullptr;
    QLabel *m_rounds = nullptr;
    QLabel *m_instruction = nullptr;
    QLabel *m_points = nullptr;
    TrText *m_thresholds = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_practiceSeparator = nullptr;
    QComboBox *m_practice = nullptr;
    QLabel *m_input = nullptr;

    TrainingHud *m_hud = nullptr;

    QWidget *m_controls = nullptr;
    QLabel *m_loadingLine = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_cancelSignal = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_summary = nullptr;
    QPushButton *m_restart = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace velkor
