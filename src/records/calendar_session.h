#pragma once

// One entry of the training history: a stored stage run or a stored scene session, and the texts the history
// card builds from a list of them. Kept apart from the card so that the order, the day filter and the sums can be
// checked without a widget.

#include "records/session_record.h"
#include "steel_arena/arena_session.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velkor {

class AppLocalizations;

// "Zakończona" for a finished run, "Przerwana" for any other status ("active" included); a Polish literal.
QString sessionStatusLabel(const SessionRecord &record);

class CalendarSession {
public:
    static CalendarSession legacy(SessionRecord record);
    static CalendarSession arena(ArenaSession session);

    const SessionRecord *record() const { return std::get_if<SessionRecord>(&m_entry); }
    const ArenaSession *session() const { return std::get_if<ArenaSession>(&m_entry); }

    // The record's end, or the session's start.
    const Timestamp &time() const;
    int shots() const;
    int hits() const;
    double duration() const; // seconds
    const QString &title() const;
    // "Ala • 45 pkt • Zakończona" for a record, the mode and the result line for a scene session, in the
    // language of `catalogue`.
    QString summary(const AppLocalizations &catalogue) const;

private:
    explicit CalendarSession(std::variant<SessionRecord, ArenaSession> entry) : m_entry(std::move(entry)) {}

    std::variant<SessionRecord, ArenaSession> m_entry;
};

// Every record, then every scene session, together ordered latest first. Equal times keep that order.
std::vector<CalendarSession> mergeCalendarSessions(const QList<SessionRecord> &records,
                                                   const std::vector<ArenaSession> &sessions);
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

// "3 serii • 24 strzałów • 20 trafień • 1.5 min" ("runs", "shots", "hits" in English).
QString calendarSummaryLine(const CalendarSums &sums, bool english);
// An entry's second line: "10 strzałów • 8 trafień • 12.34 s".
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
