#pragma once

// The reactive host's bottom panel when the results display sits in the corner (or is hidden): a wrapping row of
// the run's controls. Also the START and pause controls that both bottom panels carry.

#include "scene_framework/hud_glass_panel.h"

#include <QSize>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace velkor {

class ReactiveHostState;

// START and pause of one bottom panel.
struct HostRunControls {
    HostRunControls(ReactiveHostState &state, QWidget *parent);
    void refresh(const ReactiveHostState &state);

    QPushButton *start;
    QToolButton *pause;
    int pauseKind = -1; // the kind of icon shown: 0 cancel, 1 resume, 2 pause
};

// The mode indicator "● DEMO" / "● TRENING" and the button switching between the demonstration and training.
struct HostModeSwitch {
    HostModeSwitch(ReactiveHostState &state, QWidget *parent);
    void refresh(const ReactiveHostState &state);

    QLabel *indicator;
    QPushButton *toggle;
};

class ReactiveHostControlsBar : public QWidget {
    Q_OBJECT

public:
    explicit ReactiveHostControlsBar(ReactiveHostState &state, QWidget *parent = nullptr);

    void setCompact(bool compact);
    // Model-bound and host-bound parts; the history item is refreshed with them.
    void refresh();

    // The height the wrapped rows take at `width`.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    QPushButton *startButton() const { return m_run.start; }
    QToolButton *pauseButton() const { return m_run.pause; }
    QPushButton *demonstrationButton() const { return m_mode.toggle; }
    QLabel *modeIndicator() const { return m_mode.indicator; }
    QPushButton *staticModeButton() const { return m_static; }  // null without mode buttons
    QPushButton *motionModeButton() const { return m_motion; }  // null without mode buttons
    QPushButton *timesButton() const { return m_times; }
    QToolButton *historyButton() const { return m_history; }
    QLabel *startStatus() const { return m_startStatus; }
    QLabel *messageText() const { return m_message; }
    QPushButton *historyRetryButton() const { return m_retry; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Places the shown items in rows of the given width; answers the height they take.
    int layoutRows(int width, bool place) const;
    std::vector<QWidget *> items() const;
    // The shown items and their sizes, which the rows follow.
    using Arrangement = std::vector<std::pair<QWidget *, QSize>>;
    Arrangement arrangement() const;

    ReactiveHostState &m_state;
    bool m_compact = false;
    HostModeSwitch m_mode;
    QPushButton *m_static = nullptr;
    QPushButton *m_motion = nullptr;
    QString m_staticLiteral;
    QString m_motionLiteral;
    QPushButton *m_times;
    QToolButton *m_history;
    HostRunControls m_run;
    QLabel *m_startStatus;
    QLabel *m_message;
    QPushButton *m_retry;
    Arrangement m_arranged;
    int m_arrangedWidth = -1;
    HudGlassPanel m_panel{200};
};

// A tool tip is told to the widget, and through it to every watcher, each time it is set: the panels refreshed on
// every frame set one only when it changed.
void setToolTipIfChanged(QWidget *widget, const QString &toolTip);

// The look shared by the host's buttons.
namespace host_style {
QString textButton();
QString modeButton();
QString iconButton();
QString startButton();
} // namespace host_style

} // namespace velkor
