#pragma once

// One entry of the training history: a stored stage run or a stored scene session, and the texts the history
// card builds from a list of them. Kept apart from the card so that the order, the day filter and the sums can be
// checked without a widget.

#include "records/session_record.h"
#include "scene_framework/arena_session.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <memory>
#include <vector>

namespace velkor {

class AppLocalizations;

// "Zakończona" for a finished run, "Przerwana" for any other status ("active" included); a Polish literal.
QString sessionStatusLabel(const SessionRecord &record);

// Copies share the record or session; the local day and the figures are worked out once, when it is made.
class CalendarSession {
public:
    static CalendarSession legacy(SessionRecord record);
    static CalendarSession arena(ArenaSession session);

    const SessionRecord *record() const { return m_record.get(); }
    const ArenaSession *session() const { return m_session.get(); }

    // The record's end, or the session's start.
    const Timestamp &time() const;
    // The local date of time().
    const QDate &day() const { return m_day; }
    int shots() const { return m_shots; }
    int hits() const { return m_hits; }
    double duration() const; // seconds
    const QString &title() const;
    // "Ala • 45 pkt • Zakończona" for a record, the mode and the result line for a scene session, in the
    // language of `catalogue`.
    QString summary(const AppLocalizations &catalogue) const;

private:
    CalendarSession() = default;

    std::shared_ptr<const SessionRecord> m_record;
    std::shared_ptr<const ArenaSession> m_session;
    QDate m_day;
    int m_shots = 0;
    int m_hits = 0;
};

// The entries of `records` or of `sessions`, latest first; equal times keep the list's order.
std::vector<CalendarSession> calendarEntriesOf(const QList<SessionRecord> &records);
std::vector<CalendarSession> calendarEntriesOf(std::vector<ArenaSession> sessions);
// Two lists of calendarEntriesOf as one, latest first; at equal times the records come first.
std::vector<CalendarSession> mergeCalendarSessions(const std::vector<CalendarSession> &records,
                                                   const std::vector<CalendarSession> &sessions);
std::vector<CalendarSession> mergeCalendarSessions(const QList<SessionRecord> &records,
                                                   std::vector<ArenaSession> sessions);
// The entries of `day` (its local date), or all of them without a day.
std::vector<CalendarSession> entriesOfDay(const std::vector<CalendarSession> &entries,
                                          const std::optional<QDate> &day);

struct CalendarSums {
    int count = 0;
    int shots = 0;
    int hits = 0;
    double seconds = 0.0;

    static CalendarSums of(const std::vector<CalendarSession> &entries);
};

// "3 serie • 24 strzały • 20 trafień • 1.5 min" ("3 runs • 24 shots • 20 hits" in English); each count takes the
// noun form that fits it ("1 seria", "1 run").
QString calendarSummaryLine(const CalendarSums &sums, bool english);
// An entry's second line: "10 strzałów • 8 trafień • 12.34 s", its nouns fitted to the counts as above.
QString calendarEntryFigures(const CalendarSession &entry, bool english);
// "14:05", the local time of the entry.
QString calendarEntryClock(const CalendarSession &entry);
// Whether a day heading stands above entry `index`: the first entry, or one on another local day than the one
// before it.
bool startsCalendarDay(const std::vector<CalendarSession> &entries, std::size_t index);
// The calendar tile's title: "Kalendarz • wszystkie dni" (a literal) or "Kalendarz • 05.03.2026".
QString calendarTitle(const std::optional<QDate> &day);
// What the list shows without an entry (a literal): loading, no history at all, or nothing on the chosen day.
QString calendarEmptyText(bool loading, const std::optional<QDate> &day);

} // namespace velkor
