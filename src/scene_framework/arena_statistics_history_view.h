#pragma once

#include "scene_framework/arena_history.h"
#include "scene_framework/arena_session.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QStackedWidget;

namespace velkor {

class ArenaSessionDetails;
class HistoryCalendarFilter;
class HistoryCalendarLayout;

// The stored runs of one scene: a day calendar, a summary of the chosen day and the runs of that day, listed
// beside the details of the chosen run when there is room (650 pixels or more), else picked from a drop-down
// above them. The view keeps the chosen day and run; everything else is read from the store on each refresh.
class ArenaStatisticsHistoryView : public QWidget {
    Q_OBJECT

public:
    static constexpr int listFrom = 650;
    static constexpr int listWidth = 270;

    explicit ArenaStatisticsHistoryView(ArenaHistory &history, QWidget *parent = nullptr);

    // Reads the store again (the dialog calls it whenever the store notifies).
    void refresh();

    const std::optional<QDate> &selectedDay() const { return m_selectedDay; }
    const std::optional<QString> &selectedSessionId() const { return m_selectedSessionId; }
    void selectDay(std::optional<QDate> day);
    void selectSession(const QString &id);

    // What is on screen, for tests and screenshots.
    QWidget *currentPage() const;
    QProgressBar *progressIndicator() const { return m_progress; }
    QLabel *messageLabel() const { return m_message; }
    HistoryCalendarLayout *calendarLayout() const { return m_layout; }
    HistoryCalendarFilter *calendar() const { return m_calendar; }
    QLabel *noSessionLabel() const { return m_noSession; }
    QLabel *summaryLabel() const { return m_summary; }
    QListWidget *sessionList() const { return m_list; }
    QComboBox *sessionPicker() const { return m_picker; }
    ArenaSessionDetails *details() const { return m_details; }
    // The runs of the chosen day (all days when none), newest first.
    const std::vector<ArenaSession> &shownSessions() const { return m_shown; }
    bool listShown() const;

private:
    void refreshDay();
    void arrangeDay();
    const ArenaSession *selectedSession() const;

    QPointer<ArenaHistory> m_history;
    std::optional<QDate> m_selectedDay;
    std::optional<QString> m_selectedSessionId;
    std::vector<ArenaSession> m_shown;
    bool m_updatingChoices = false;

    QStackedWidget *m_pages;
    QProgressBar *m_progress;
    QLabel *m_message;
    HistoryCalendarLayout *m_layout = nullptr;
    HistoryCalendarFilter *m_calendar = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_noSession = nullptr;
    QWidget *m_day = nullptr;
    QLabel *m_summary = nullptr;
    QListWidget *m_list = nullptr;
    QComboBox *m_picker = nullptr;
    ArenaSessionDetails *m_details = nullptr;
};

} // namespace velkor
