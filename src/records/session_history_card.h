#pragma once

// The training history of the projection panel: the stored stage runs the panel passes in and the stored scene
// sessions the card reads itself, merged latest first, filtered by a month calendar and summed. Each entry opens
// its details; below the calendar sit the two export buttons of the stage runs.
//
// The scene sessions are read once when the card is made and again on each refresh press, off the user-interface
// thread (the per-folder stores read their files in the background). New stage records from the panel do not
// read again.

#include "records/calendar_session.h"
#include "records/scene_sessions_loader.h"
#include "platform/async_flow.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace velkor {

class HistoryCalendarFilter;
class HistoryCalendarLayout;
class SessionHistoryListModel;
class TrText;

class SessionHistoryCard : public QFrame {
    Q_OBJECT

public:
    struct Inputs {
        QList<SessionRecord> sessions; // the stage records, newest first
        std::function<void()> onExportSessionHistory;
        std::function<void()> onExportSessionReport;
        // Opens the summary of one stage record (the home screen's summary dialog).
        std::function<void(const SessionRecord &record)> onOpenRecord;
        // Reads the scene session folders; the default scans the scenes' documents folder.
        std::function<QCoro::Task<SceneSessionsScan>()> loadSceneSessions;
    };

    explicit SessionHistoryCard(Inputs inputs, QWidget *parent = nullptr);
    ~SessionHistoryCard() override;

    // The panel's new stage records; the scene sessions stay as read. The same records again change nothing.
    void setSessions(QList<SessionRecord> sessions);
    // Reads the scene sessions again (the refresh button); ignored while a read runs.
    void refresh();
    // Chooses the calendar day, or all days.
    void selectDay(std::optional<QDate> day);
    // Opens the details of `entry`: the record's summary through the panel, or a scene session's dialog over the
    // window's overlays.
    void openSession(const CalendarSession &entry);

    bool loading() const { return m_loading; }
    const std::optional<QString> &notice() const { return m_notice; }
    const std::optional<QDate> &selectedDay() const { return m_selectedDay; }
    // The entries shown now, in list order.
    const std::vector<CalendarSession> &shownEntries() const { return m_shown; }

    // Parts, for the panel's tests and this card's.
    QToolButton *refreshButton() const { return m_refresh; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *noticeLabel() const { return m_noticeLabel; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *emptyLabel() const { return m_empty; }
    QListView *list() const { return m_list; }
    HistoryCalendarLayout *calendarLayout() const { return m_layout; }
    QWidget *calendarBox() const { return m_box; }
    QWidget *exportRow() const { return m_exportRow; }
    QPushButton *csvButton() const { return m_csv; }
    QPushButton *reportButton() const { return m_report; }
    // The list as shown, one line a row: a day heading, or an entry's clock, title, summary and figures joined
    // by " | ".
    QStringList listLines() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadSceneSessions();
    void rebuild();
    void fitCalendarBox();

    Inputs m_inputs;
    std::optional<QDate> m_selectedDay;
    std::vector<CalendarSession> m_recordEntries; // the panel's records, latest first
    std::vector<CalendarSession> m_sceneEntries;  // the scene sessions read, latest first
    bool m_loading = true;
    std::optional<QString> m_notice;
    std::vector<CalendarSession> m_entries;
    std::vector<CalendarSession> m_shown;
    Generation m_loads;

    TrText *m_title;
    QToolButton *m_refresh;
    TrText *m_hint;
    QLabel *m_noticeLabel;
    QProgressBar *m_progress;
    QWidget *m_box;
    HistoryCalendarFilter *m_calendar;
    HistoryCalendarLayout *m_layout;
    QLabel *m_summary;
    QListView *m_list;
    SessionHistoryListModel *m_model;
    QLabel *m_empty;
    QWidget *m_exportRow;
    TrText *m_exportLabel;
    QPushButton *m_csv;
    QPushButton *m_report;
};

} // namespace velkor
