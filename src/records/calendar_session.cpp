/*
 * Puts stored stage runs and scene sessions on one time line for the training calendar. Each is
 * wrapped in an entry that fixes its local day, shots and hits; lists of entries are then sorted
 * latest first, merged, cut down to a day and summed, and the text functions turn entries and sums
 * into what is shown. An entry made here holds either a record or a session, and its accessors ask
 * for the record first. The merge and the day headings both rely on the order the sort leaves.
 */
#include "records/calendar_session.h"

#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_framework/arena_display_texts.h"
#include "training/history_calendar.h"

#include <algorithm>
#include <iterator>

namespace velkor {

QString sessionStatusLabel(const SessionRecord &record)
{
    return record.status == QLatin1String("complete") ? QStringLiteral("Zakończona") : QStringLiteral("Przerwana");
}

CalendarSession CalendarSession::legacy(SessionRecord record)
{
    CalendarSession entry;
    // The parameter is moved from here, so the figures below are read through the stored record,
    // not through `record`.
    entry.m_record = std::make_shared<const SessionRecord>(std::move(record));
    entry.m_day = historyDay(entry.m_record->finishedAt);
    entry.m_shots = static_cast<int>(entry.m_record->shots.size());
    entry.m_hits = static_cast<int>(std::count_if(entry.m_record->shots.cbegin(), entry.m_record->shots.cend(),
                                                  [](const ShotRow &shot) { return shot.isHit; }));
    return entry;
}

CalendarSession CalendarSession::arena(ArenaSession session)
{
    CalendarSession entry;
    entry.m_session = std::make_shared<const ArenaSession>(std::move(session));
    // A scene session is filed under the day it started, a record under the day it ended: begun at
    // 23:55 and over at 00:05, the first stays on the old day and the second goes to the new one.
    entry.m_day = historyDay(entry.m_session->startedAt());
    entry.m_shots = static_cast<int>(entry.m_session->shots().size());
    entry.m_hits = entry.m_session->hits();
    return entry;
}

const Timestamp &CalendarSession::time() const
{
    // The factories set exactly one of the two pointers and the default constructor is private, so
    // without a record the session is used unchecked. An entry that was moved from holds neither
    // and must not be asked.
    if (const SessionRecord *stored = record())
        return stored->finishedAt;
    return session()->startedAt();
}

double CalendarSession::duration() const
{
    if (const SessionRecord *stored = record())
        return stored->totalTime;
    return session()->duration();
}

const QString &CalendarSession::title() const
{
    if (const SessionRecord *stored = record())
        return stored->scenarioName;
    return session()->sceneName();
}

QString CalendarSession::summary(const AppLocalizations &catalogue) const
{
    static const QString separator = QStringLiteral(" • ");
    if (const SessionRecord *stored = record()) {
        // The status label is a Polish literal and goes through the translation table, while the
        // unit of the score is chosen here by language; the shooter's name is left as stored.
        return stored->shooterName + separator + QString::number(stored->score)
               + (catalogue.isEnglish() ? QStringLiteral(" pts") : QStringLiteral(" pkt")) + separator
               + localizedLiteral(&catalogue, sessionStatusLabel(*stored));
    }
    return displayedArenaMode(&catalogue, *session()) + separator + displayedArenaSummary(&catalogue, *session());
}

namespace {

// Strictly later, as the sort and the merge need: two equal times must compare false both ways.
// That also lets the stable sort keep the list's order and the merge take the first list's entry
// first.
bool later(const CalendarSession &a, const CalendarSession &b)
{
    return a.time().microsecondsSinceEpoch > b.time().microsecondsSinceEpoch;
}

} // namespace

std::vector<CalendarSession> calendarEntriesOf(const QList<SessionRecord> &records)
{
    std::vector<CalendarSession> entries;
    entries.reserve(records.size());
    for (const SessionRecord &record : records)
        entries.push_back(CalendarSession::legacy(record));
    std::stable_sort(entries.begin(), entries.end(), later);
    return entries;
}

std::vector<CalendarSession> calendarEntriesOf(std::vector<ArenaSession> sessions)
{
    std::vector<CalendarSession> entries;
    entries.reserve(sessions.size());
    // A non-const reference, so that each session is moved out of the list this function owns
    // instead of being copied.
    for (ArenaSession &session : sessions)
        entries.push_back(CalendarSession::arena(std::move(session)));
    std::stable_sort(entries.begin(), entries.end(), later);
    return entries;
}

std::vector<CalendarSession> mergeCalendarSessions(const std::vector<CalendarSession> &records,
                                                   const std::vector<CalendarSession> &sessions)
{
    std::vector<CalendarSession> entries;
    entries.reserve(records.size() + sessions.size());
    // The merge only interleaves, so both lists must already be ordered by `later`. Records at
    // 12:00 and 9:00 with sessions at 12:00 and 10:00 give record 12:00, session 12:00, session
    // 10:00, record 9:00.
    std::merge(records.cbegin(), records.cend(), sessions.cbegin(), sessions.cend(), std::back_inserter(entries),
               later);
    return entries;
}

std::vector<CalendarSession> mergeCalendarSessions(const QList<SessionRecord> &records,
                                                   std::vector<ArenaSession> sessions)
{
    return mergeCalendarSessions(calendarEntriesOf(records), calendarEntriesOf(std::move(sessions)));
}

std::vector<CalendarSession> entriesOfDay(const std::vector<CalendarSession> &entries,
                                          const std::optional<QDate> &day)
{
    if (!day)
        return entries;
    std::vector<CalendarSession> shown;
    for (const CalendarSession &entry : entries) {
        if (entry.day() == *day)
            shown.push_back(entry);
    }
    return shown;
}

CalendarSums CalendarSums::of(const std::vector<CalendarSession> &entries)
{
    CalendarSums sums;
    for (const CalendarSession &entry : entries) {
        ++sums.count;
        sums.shots += entry.shots();
        sums.hits += entry.hits();
        sums.seconds += entry.duration();
    }
    return sums;
}

QString calendarSummaryLine(const CalendarSums &sums, bool english)
{
    static const QString separator = QStringLiteral(" • ");
    // The seconds become minutes only here: entries of 30 s and 60 s sum to 90.0, shown as "1.5
    // min".
    return countWithNoun(sums.count, runsNoun, english) + separator + countWithNoun(sums.shots, shotsNoun, english)
           + separator + countWithNoun(sums.hits, hitsNoun, english) + separator
           + formatFixed(sums.seconds / 60.0, 1) + QStringLiteral(" min");
}

QString calendarEntryFigures(const CalendarSession &entry, bool english)
{
    static const QString separator = QStringLiteral(" • ");
    return countWithNoun(entry.shots(), shotsNoun, english) + separator + countWithNoun(entry.hits(), hitsNoun, english)
           + separator + formatFixed(entry.duration(), 2) + QStringLiteral(" s");
}

QString calendarEntryClock(const CalendarSession &entry)
{
    // Both parts are padded to two digits, so five past nine reads "09:05".
    const QTime local = entry.time().toDateTime().toLocalTime().time();
    return QStringLiteral("%1:%2").arg(local.hour(), 2, 10, QLatin1Char('0')).arg(local.minute(), 2, 10, QLatin1Char('0'));
}

bool startsCalendarDay(const std::vector<CalendarSession> &entries, std::size_t index)
{
    // The test for 0 comes first because `index - 1` would wrap around. In a list sorted by time a
    // day's entries are neighbours, so days 5, 5, 4 give true, false, true: one heading for each
    // day.
    return index == 0 || entries[index].day() != entries[index - 1].day();
}

QString calendarTitle(const std::optional<QDate> &day)
{
    if (!day)
        return QStringLiteral("Kalendarz • wszystkie dni");
    return QStringLiteral("Kalendarz • ") + historyDayLabel(*day);
}

QString calendarEmptyText(bool loading, const std::optional<QDate> &day)
{
    // Loading is asked first: until it ends, an empty list does not mean that there are no runs.
    if (loading)
        return QStringLiteral("Wczytywanie historii…");
    return day ? QStringLiteral("Brak treningów w wybranym dniu.") : QStringLiteral("Brak zapisanych treningów.");
}

} // namespace velkor
