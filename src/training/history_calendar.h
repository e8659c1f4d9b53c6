#pragma once

// Days of a session history: the local calendar date of a run's start, its label, the Monday-first month grid
// that the history calendar shows and the texts of that calendar. A day is a QDate of the local calendar, so
// two runs fall on the same day exactly when their local dates are equal.

#include "platform/time_format.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace velkor {

QDate historyDay(const Timestamp &time);
QDate historyDay(const QDateTime &time);
// "05.03.2026": day and month with two digits, the year as a plain number.
QString historyDayLabel(const QDate &day);
QString historyDayLabel(const Timestamp &time);

// One month of the calendar, Monday first.
class HistoryCalendarMonth {
public:
    explicit HistoryCalendarMonth(const QDate &anyDayOfMonth);

    const QDate &first() const { return m_first; }
    // Empty cells before the 1st: 0 when the month starts on a Monday, 6 when on a Sunday.
    int lead() const;
    int length() const;
    // Whole weeks covering the lead and the month's days.
    int rowCount() const;
    int cellCount() const { return rowCount() * 7; }
    // The date shown in cell `index` (from 0, row by row), or none for an empty cell.
    std::optional<QDate> dayOfCell(int index) const;
    // The month `delta` months away, across year ends.
    HistoryCalendarMonth moved(int delta) const;

    friend bool operator==(const HistoryCalendarMonth &, const HistoryCalendarMonth &) = default;

private:
    QDate m_first;
};

using HistoryDayCounts = QHash<QDate, int>;

// Runs per local day.
HistoryDayCounts countRunsPerDay(const std::vector<Timestamp> &times);

// The month a calendar opens on: that of the selected day, else that of the latest run, else `today`'s.
QDate initialCalendarMonth(const std::vector<Timestamp> &times, const std::optional<QDate> &selectedDay,
                           const QDate &today);

// The calendar's own words; they choose English or Polish directly rather than through the literal table.
QString historyCalendarTitle(const QDate &month, bool english);
QString historyWeekdayName(int dayOfWeek, bool english); // 1 = Monday … 7 = Sunday
// "05.03.2026 • 3 sesje": the count of sessions takes the noun form that fits it ("1 sesja", "5 sesji", "1 session").
QString historyDayTooltip(const QDate &day, int count, bool english);
// "Wszystkie dni • 2 dni treningowe" ("1 dzień treningowy", "All days • 1 training day"), or with a selection
// "Wybrano 05.03.2026 • 1 sesja".
QString historyCalendarFooter(const HistoryDayCounts &counts, const std::optional<QDate> &selectedDay, bool english);
// Object name of a day cell: "history-day-" and the ISO-8601 text of the day's local midnight.
QString historyDayKey(const QDate &day);

} // namespace velkor
