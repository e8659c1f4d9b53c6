#pragma once

// The reactive host's bottom panel when the timer settings put the results at the bottom: metric tiles (run
// time, the scene's progress, accuracy, last split), the progress bar or segments, the shot ribbon, and a row with
// the mode, the demonstration and motion switches, the run's times, the history and the save status.

#include "scene_framework/reactive_host_controls_bar.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace velkor {

class ReactiveHostState;
class ShotRibbonView;

// A figure of the dashboard: a small spaced label over a large value and its unit.
class HostMetricTile : public QWidget {
    Q_OBJECT

public:
    explicit HostMetricTile(const QString &labelLiteral, QWidget *parent = nullptr);
    void setLabelLiteral(const QString &literal);
    void setValue(const QString &value, const QString &unit);

    QString labelText() const;
    QString valueText() const; // value and unit as shown

private:
    QString m_literal;
    QLabel *m_label;
    QLabel *m_value;
};

// The progress of a run: a thin bar, or one segment per goal.
class HostProgressView : public QWidget {
    Q_OBJECT

public:
    explicit HostProgressView(QWidget *parent = nullptr);
    // `lit` holds one flag per segment; without segments the bar is filled to `fraction`.
    void setProgress(bool continuous, double fraction, std::vector<bool> lit);
    const std::vector<bool> &segments() const { return m_lit; }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_continuous = true;
    double m_fraction = 0;
    std::vector<bool> m_lit;
};

class ReactiveHostDashboardPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReactiveHostDashboardPanel(ReactiveHostState &state, QWidget *parent = nullptr);

    void setCompact(bool compact);
    void refresh();
    void refreshHistory();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QPushButton *startButton() const { return m_run.start; }
    QToolButton *pauseButton() const { return m_run.pause; }
    HostMetricTile *timeTile() const { return m_time; }
    HostMetricTile *progressTile() const { return m_progressTile; }
    HostMetricTile *accuracyTile() const { return m_accuracy; }
    HostMetricTile *splitTile() const { return m_split; }
    HostProgressView *progress() const { return m_progress; }
    ShotRibbonView *ribbon() const { return m_ribbon; }
    QLabel *modeIndicator() const { return m_mode.indicator; }
    QPushButton *demonstrationButton() const { return m_mode.toggle; }
    QToolButton *motionSwitch() const { return m_motionSwitch; }
    QPushButton *timesButton() const { return m_times; }
    QPushButton *historyButton() const { return m_historyButton; }
    QToolButton *saveStatus() const { return m_saveStatus; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeRunControls();
    void turnSaveIcon();

    ReactiveHostState &m_state;
    bool m_compact = false;
    QGridLayout *m_metrics;
    HostMetricTile *m_time;
    HostMetricTile *m_progressTile;
    HostMetricTile *m_accuracy;
    HostMetricTile *m_split;
    HostRunControls m_run;
    HostProgressView *m_progress;
    ShotRibbonView *m_ribbon;
    HostModeSwitch m_mode;
    QToolButton *m_motionSwitch;
    QPushButton *m_times;
    QPushButton *m_historyButton;
    QToolButton *m_saveStatus;
    QTimer m_saveTurn;
    double m_turn = 0;
    std::optional<bool> m_shownMoving; // the motion switch's icon shows moving targets
    HudGlassPanel m_panel{205};
};

} // namespace velkor
