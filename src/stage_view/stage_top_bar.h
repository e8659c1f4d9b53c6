#pragma once

// The band along the top of the projection stage: the logo, the stage selector, SCENY and PANEL, the short-cuts
// to target zoom, timer settings, laser tuning and the scene's history, INFO and the calibration badge. Below
// 1040 px of width it is two rows and 120 px high (logo and short-cuts, then the selector with SCENY and PANEL),
// from there one row of 76 px with the selector in the middle. One persistent widget: the stage hands it the
// library and the selection on every refresh and it rebuilds nothing unless they changed.

#include "targets/stage_configuration.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace velkor {

class CalibrationStatusBadge;
class CameraCalibration;
class StageLogoView;
class StageSelectorMenu;

// The selector's face: "SCENARIUSZ" ("SCENARIO" outside Polish), ": " and the selected stage's shown name in
// upper case, or `stageName` in upper case when the library is empty.
QString stageSelectorFace(const QString &stageName, int selectedIndex, const QList<StageConfiguration> &stages);

// The selector button: its face in amber, centred and cut with an ellipsis, then a small down arrow.
class StageSelectorButton : public QPushButton {
    Q_OBJECT

public:
    explicit StageSelectorButton(QWidget *parent = nullptr);
    void setFace(const QString &face);
    QString face() const { return m_face; }
    // The width that shows the whole face and its arrow.
    int faceWidth() const;
    // The face as it is painted at the button's width: cut with an ellipsis where it does not fit.
    QString shownFace() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_face;
};

class StageTopBar : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString stageName; // shown when the library is empty
        int selectedStageIndex = 0;
        QList<StageConfiguration> stages;
        bool operator==(const Inputs &) const = default;
    };
    // An empty short-cut (zoom, timer, laser, history: no home screen behind the stage) leaves its button disabled.
    struct Actions {
        std::function<void(int index)> onSelectStage;
        std::function<void()> onShowInfo;
        std::function<void()> onOpenScenes;
        std::function<void()> onTogglePanel;
        std::function<void()> openTargetZoom;
        std::function<void()> openTimerSettings;
        std::function<void()> toggleLaserTuning;
        std::function<void()> openResults;
    };

    // Narrower than this the bar has two rows (its height is stageTopBarHeight, stage_tap_rules.h).
    static constexpr int narrowBelowWidth = 1040;

    // The badge follows `calibration`, the program's controller when none is given.
    explicit StageTopBar(Actions actions, QWidget *parent = nullptr, CameraCalibration *calibration = nullptr);

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }
    // The selected index clamped into the library (0 when it is empty).
    int selectedIndex() const;
    bool isNarrow() const { return m_narrow; }

    StageSelectorButton *selector() const { return m_selector; }
    // The stage list while it is open (in the window's overlay layer), else null.
    StageSelectorMenu *selectorMenu() const;
    QToolButton *zoomButton() const { return m_zoom; }
    QToolButton *timerButton() const { return m_timer; }
    // The narrow bar's laser icon and the wide bar's "LASER" text button; one of them is shown.
    QToolButton *laserIconButton() const { return m_laserIcon; }
    QPushButton *laserTextButton() const { return m_laserText; }
    QToolButton *historyButton() const { return m_history; }
    QPushButton *infoButton() const { return m_info; }
    QPushButton *scenesButton() const { return m_scenes; }
    QPushButton *panelButton() const { return m_panel; }
    StageLogoView *logo() const { return m_logo; }
    CalibrationStatusBadge *badge() const { return m_badge; }

    // Opens the stage list under the selector, the selected stage marked, and gives it the keys; nothing without a
    // window's overlay layer.
    void openSelectorMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();
    void retranslate();

    Actions m_actions;
    Inputs m_inputs;
    bool m_narrow = false;
    StageLogoView *m_logo;
    StageSelectorButton *m_selector;
    QPointer<StageSelectorMenu> m_menu;
    QToolButton *m_zoom;
    QToolButton *m_timer;
    QToolButton *m_laserIcon;
    QPushButton *m_laserText;
    QToolButton *m_history;
    QPushButton *m_info;
    QPushButton *m_scenes;
    QPushButton *m_panel;
    CalibrationStatusBadge *m_badge;
};

} // namespace velkor
