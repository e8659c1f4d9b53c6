/*
 * Turns run times into local calendar days and lays one month out as a grid of whole weeks.
 * historyDay() is the one place where a time becomes a date, so the counts, the labels and the
 * opening month agree on which day a run belongs to. The counts per day feed the footer, and
 * HistoryCalendarMonth converts between cell indexes and dates. The texts take the language as a
 * parameter and read no global setting.
 */
#include "training/history_calendar.h"

#include "l10n/count_nouns.h"

#include <QLocale>

#include <algorithm>

namespace velkor {

QDate historyDay(const QDateTime &time)
{
    // The conversion comes before the date is taken: a run at 23:30 UTC belongs to the next day
    // where local time is one hour ahead.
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

// Whatever day is given, the 1st is stored, so two objects are equal exactly when they stand for
// the same month.
HistoryCalendarMonth::HistoryCalendarMonth(const QDate &anyDayOfMonth)
    : m_first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1)
{
}

int HistoryCalendarMonth::lead() const
{
    // Qt numbers Monday as 1, so a month starting on a Sunday gives 7 - 1 = 6.
    return m_first.dayOfWeek() - 1;
}

int HistoryCalendarMonth::length() const
{
    return m_first.daysInMonth();
}

int HistoryCalendarMonth::rowCount() const
{
    // Adding 6 rounds the division up. March 2026 has lead 6 and 31 days: (6 + 31 + 6) / 7 gives 6
    // rows, while February 2021, starting on a Monday, needs 4.
    return (lead() + length() + 6) / 7;
}

std::optional<QDate> HistoryCalendarMonth::dayOfCell(int index) const
{
    // In March 2026, with lead 6, cell 5 gives day 0 and is empty, cell 6 gives the 1st and cell
    // 36 the 31st.
    const int day = index + 1 - lead();
    if (day < 1 || day > length())
        return std::nullopt;
    return QDate(m_first.year(), m_first.month(), day);
}

HistoryCalendarMonth HistoryCalendarMonth::moved(int delta) const
{
    // Counting from the 1st means addMonths never has to shorten the day, and it carries over year
    // ends.
    return HistoryCalendarMonth(m_first.addMonths(delta));
}

// A day without runs gets no entry, so the size of the result is the number of days with training,
// which the footer relies on.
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
    // The times may come in any order. The list is not empty here, so there is a latest one to
    // dereference.
    const auto latest = std::max_element(times.begin(), times.end(), [](const Timestamp &a, const Timestamp &b) {
        return a.microsecondsSinceEpoch < b.microsecondsSinceEpoch;
    });
    return HistoryCalendarMonth(historyDay(*latest)).first();
}

// The month must be a valid date, as its number indexes the Polish table. The English name comes
// from a fixed locale, so the system's language does not change it.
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
    // Out-of-range numbers go to the nearest end: 0 gives Monday and 8 gives Sunday.
    const int index = std::clamp(dayOfWeek, 1, 7) - 1;
    return QString::fromUtf8(english ? englishNames[index] : polishNames[index]);
}

namespace {

constexpr CountNoun sessionsNoun{u"sesja", u"sesje", u"sesji", u"session", u"sessions"};
constexpr CountNoun trainingDaysNoun{u"dzień treningowy", u"dni treningowe", u"dni treningowych", u"training day",
                                     u"training days"};

} // namespace

QString historyDayTooltip(const QDate &day, int count, bool english)
{
    return historyDayLabel(day) + QStringLiteral(" • ") + countWithNoun(count, sessionsNoun, english);
}

QString historyCalendarFooter(const HistoryDayCounts &counts, const std::optional<QDate> &selectedDay, bool english)
{
    if (selectedDay) {
        const QString prefix = english ? QStringLiteral("Selected ") : QStringLiteral("Wybrano ");
        // value() reads without inserting, so a selected day without runs counts as 0.
        return prefix + historyDayLabel(*selectedDay) + QStringLiteral(" • ")
            + countWithNoun(counts.value(*selectedDay, 0), sessionsNoun, english);
    }
    const int days = static_cast<int>(counts.size());
    return (english ? QStringLiteral("All days • ") : QStringLiteral("Wszystkie dni • "))
           + countWithNoun(days, trainingDaysNoun, english);
}

QString historyDayKey(const QDate &day)
{
    return QStringLiteral("history-day-") + formatIsoLocal(QDateTime(day, QTime(0, 0)));
}

} // namespace velkor
