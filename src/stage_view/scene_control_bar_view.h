#pragma once

// The bar along the stage's bottom edge while the projection panel is closed: the training label, the current
// run's results, history, timer settings and target scale, RESET and the large START/STOP button, which the laser
// can press too (the home screen registers it under its control area key).

#include "platform/outlined_panel.h"

#include <QPushButton>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace velkor {

// START on green while no run is under way, STOP on red while one is; 180 × 58 px.
class ProjectionControlButton : public QPushButton {
    Q_OBJECT

public:
    ProjectionControlButton(std::function<void()> onStart, std::function<void()> onStop, QWidget *parent = nullptr);

    void setRunning(bool running);
    bool running() const { return m_running; }

private:
    std::function<void()> m_onStart;
    std::function<void()> m_onStop;
    bool m_running = false;
};

class SceneControlBar : public QWidget {
    Q_OBJECT

public:
    // A button whose action is empty is disabled (no home screen around the bar); START/STOP and RESET always act.
    struct Actions {
        std::function<void()> start;
        std::function<void()> stop;
        std::function<void()> reset;
        std::function<void()> openCurrentRunResults;
        std::function<void()> openResults;
        std::function<void()> openTimerSettings;
        std::function<void()> openTargetZoom;
    };

    explicit SceneControlBar(Actions actions, QWidget *parent = nullptr);

    void setRunning(bool running) { m_control->setRunning(running); }

    ProjectionControlButton *controlButton() const { return m_control; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *splitsButton() const { return m_splits; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QLabel *m_label;
    QPushButton *m_splits;
    QToolButton *m_history;
    QToolButton *m_timer;
    QToolButton *m_zoom;
    QPushButton *m_reset;
    ProjectionControlButton *m_control;
    // The translucent box with its one-pixel edge, repainted under every frame of the stage.
    OutlinedPanel m_box;
};

} // namespace velkor
