#pragma once

#include "scene_framework/arena_history.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace velkor {

class ArenaModel;
class ArenaSessionDetails;
class ArenaStatisticsHistoryView;
class OverlayHost;

// The statistics of an animated scene, shown in the window over the scene: the running session in detail, the
// stored sessions by day, and the save status of the scene's history with a retry control. The host holds the
// scene paused while it is open, so the current run is read once, when the dialog is built.
class ArenaStatisticsDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 1180;
    static constexpr double heightShare = 0.88; // of the window's height

    ArenaStatisticsDialog(const ArenaModel &model, ArenaHistory &history, bool showHistory, QWidget *parent = nullptr);

    // Shows the dialog as a modal overlay; completes when it closes (without a result).
    static QCoro::Task<> open(OverlayHost &overlays, const ArenaModel &model, ArenaHistory &history,
                              bool showHistory);

    QSize sizeHint() const override;

    QTabBar *tabBar() const { return m_tabs; }
    QToolButton *closeButton() const { return m_close; }
    ArenaSessionDetails *currentRun() const { return m_currentRun; }
    ArenaStatisticsHistoryView *historyView() const { return m_historyView; }
    QLabel *statusText() const { return m_statusText; }
    QLabel *statusIcon() const { return m_statusIcon; }
    QPushButton *retryButton() const { return m_retry; }
    // True while the status shows the warning of a failed load or write.
    bool statusWarns() const { return m_warns; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshStatus();
    void retranslate();

    // The store belongs to the scene; the dialog may briefly outlive it while the window closes.
    QPointer<ArenaHistory> m_history;
    QLabel *m_title;
    QToolButton *m_close;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    ArenaSessionDetails *m_currentRun;
    ArenaStatisticsHistoryView *m_historyView;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
    QPushButton *m_retry;
    bool m_warns = false;
};

} // namespace velkor
