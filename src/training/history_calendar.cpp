#include "training/history_calendar.h"

#include <QLocale>

#include <algorithm>

namespace velkor {

QDate historyDay(const QDateTime &time)
{
    return time.toLocalTime().date();
}

QDate historyDay(const Timestamp &time)
{
    return historyDay(time.toDateTime());
}

QString historyDayLabel(const QDate &day)
{
    return QStringLiteral("%1.%2.%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

QString historyDayLabel(const Timestamp &time)
{
    return historyDayLabel(historyDay(time));
}

HistoryCalendarMonth::HistoryCalendarMonth(const QDate &anyDayOfMonth)
    : m_first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1)
{
}

int HistoryCalendarMonth::lead() const
{
    return m_first.dayOfWeek() - 1;
}

int HistoryCalendarMonth::length() const
{
    return m_first.daysInMonth();
}

int HistoryCalendarMonth::rowCount() const
{
    return (lead() + length() + 6) / 7;
}

std::optional<QDate> HistoryCalendarMonth::dayOfCell(int index) const
{
    const int day = index + 1 - lead();
    if (day < 1 || day > length())
        return std::nullopt;
    return QDate(m_first.year(), m_first.month(), day);
}

HistoryCalendarMonth HistoryCalendarMonth::moved(int delta) const
{
    return HistoryCalendarMonth(m_first.addMonths(delta));
}

HistoryDayCounts countRunsPerDay(const std::vector<Timestamp> &times)
{
    HistoryDayCounts counts;
    counts.reserve(static_cast<qsizetype>(times.size()));
    for (const Timestamp &time : times)
        ++counts[historyDay(time)];
    return counts;
}

QDate initialCalendarMonth(const std::vector<Timestamp> &times, const std::optional<QDate> &selectedDay,
                           const QDate &today)
{
    if (selectedDay)
        return HistoryCalendarMonth(*selectedDay).first();
    if (times.empty())
        return HistoryCalendarMonth(today).first();
    const auto latest = std::max_element(times.begin(), times.end(), [](const Timestamp &a, const Timestamp &b) {
        return a.microsecondsSinceEpoch < b.microsecondsSinceEpoch;
    });
    return HistoryCalendarMonth(historyDay(*latest)).first();
}

QString historyCalendarTitle(const QDate &month, bool english)
{
    if (english)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(month, QStringLiteral("MMMM yyyy"));
    static const char *const names[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień", "Maj",         "Czerwiec",
                                        "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    return QString::fromUtf8(names[month.month() - 1]) + u' ' + QString::number(month.year());
}

QString historyWeekdayName(int dayOfWeek, bool english)
{
    static const char *const englishNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const polishNames[] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "Nd"};
    const int index = std::clamp(dayOfWeek, 1, 7) - 1;
    return QString::fromUtf8(english ? englishNames[index] : polishNames[index]);
}

namespace {

QString countOfSessions(int count, bool english)
{
    if (english)
        return QString::number(count) + (count == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions"));
    return QString::number(count) + QStringLiteral(" sesji");
}

} // namespace

QString historyDayTooltip(const QDate &day, int count, bool english)
{
    return historyDayLabel(day) + QStringLiteral(" • ") + countOfSessions(count, english);
}

QString historyCalendarFooter(const HistoryDayCounts &counts, const std::optional<QDate> &selectedDay, bool english)
{
    if (selectedDay) {
        const QString prefix = english ? QStringLiteral("Selected ") : QStringLiteral("Wybrano ");
        return prefix + historyDayLabel(*selectedDay) + QStringLiteral(" • ")
            + countOfSessions(counts.value(*selectedDay, 0), english);
    }
    const int days = static_cast<int>(counts.size());
    if (english)
        return QStringLiteral("All days • ") + QString::number(days)
            + (days == 1 ? QStringLiteral(" training day") : QStringLiteral(" training days"));
    return QStringLiteral("Wszystkie dni • ") + QString::number(days) + QStringLiteral(" dni treningowych");
}

QString historyDayKey(const QDate &day)
{
    return QStringLiteral("history-day-") + formatIsoLocal(QDateTime(day, QTime(0, 0)));
}

} // namespace velkor
