#pragma once

#include "platform/time_format.h"
#include "training/history_calendar.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;

namespace velkor {

class HistoryDayGrid;

// A Monday-first month calendar over a session history. It marks the local days with runs and their counts and
// reports the day the user picks, or none for all days. The selection belongs to the owner: it passes it in,
// filters its own list and calls setFilter() with the new choice. The only state kept here is the month shown.
class HistoryCalendarFilter : public QWidget {
    Q_OBJECT

public:
    using DaySelected = std::function<void(std::optional<QDate> day)>;

    // `dates`: the start times of every run of the owner's history, unfiltered.
    HistoryCalendarFilter(std::vector<Timestamp> dates, std::optional<QDate> selectedDay, DaySelected onDaySelected,
                          QWidget *parent = nullptr);
    ~HistoryCalendarFilter() override;

    // New data from the owner. A new selected day brings its month into view; clearing the selection keeps the
    // month shown.
    void setFilter(std::vector<Timestamp> dates, std::optional<QDate> selectedDay);
    // Shows the month `delta` months away.
    void moveMonth(int delta);

    QDate month() const { return m_month.first(); }
    const std::optional<QDate> &selectedDay() const { return m_selectedDay; }

    QToolButton *previousMonthButton() const { return m_previous; }
    QToolButton *nextMonthButton() const { return m_next; }
    QPushButton *allDaysButton() const { return m_allDays; }
    QPushButton *todayButton() const { return m_today; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *footerLabel() const { return m_footer; }
    // The cell of `day` while its month is shown, else nullptr.
    QAbstractButton *dayCell(const QDate &day) const;
    // Every cell of the grid, empty ones included, in order.
    int cellCount() const;

    // Today's local date; tests replace it.
    static std::function<QDate()> currentDay;

private:
    void rebuild();
    void select(std::optional<QDate> day);

    std::vector<Timestamp> m_dates;
    std::optional<QDate> m_selectedDay;
    DaySelected m_onDaySelected;
    HistoryCalendarMonth m_month;
    HistoryDayCounts m_counts;

    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_title;
    std::vector<QLabel *> m_weekdays;
    HistoryDayGrid *m_grid;
    QPushButton *m_allDays;
    QPushButton *m_today;
    QLabel *m_footer;
};

} // namespace velkor
